// The show's one object: the scene state, the frame clock, the screen and every effect and
// picture the scene script draws with, created once in a fixed order and kept for the whole
// run. It reaches the outside world only through the ports it is given. A frame is clear,
// script, wait for the 20 ms slot, present, snake keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/SceneState.h"
#include "app/ShowPorts.h"
#include "audio/BeatClock.h"
#include "effects/BlockBuilder.h"
#include "effects/Fire.h"
#include "effects/LetterPanel.h"
#include "effects/ParticleFountain.h"
#include "effects/Plasma.h"
#include "effects/Random.h"
#include "effects/SineBars.h"
#include "effects/SpectrumBars.h"
#include "effects/StarStreaks.h"
#include "images/Image.h"
#include "images/Rotozoomer.h"
#include "screen/AsciiEngine.h"
#include "screen/LogoBank.h"
#include "snake/SnakeGame.h"

class Demo {
public:
    static constexpr int kGreetings = 17;

    // Opens the presenter and runs the set-up, reading pictures and music from dataDir; check
    // setUpFailed before running frames. musicVolume 0..255; startDelay in seconds.
    Demo(const ShowPorts& ports, const std::string& dataDir, bool fullScreen, int musicVolume, int startDelay);
    ~Demo();

    void setUp(int musicVolume, int startDelay);
    void frame();
    void runScript();
    void checkSnakeKeys();

    // The scenes, one per state, in timeline order.
    void prepareFire();
    void openingScene();
    void titleScene();
    void danceScene();
    void hornScene();
    void barsScene();
    void greetingsScene();
    void panScene();
    void fountainScene();
    void spectrumScene();
    void swayScene();
    void creditsScene();
    void logoScene();
    void endScene();
    void snakeScene(bool player);
    void snakeAutopilotScene() { snakeScene(false); }
    void snakePlayerScene() { snakeScene(true); }

    // The frame as it would be presented now.
    const uint16_t* cells() const { return screen->cells; }

    ShowPorts ports;
    std::string dataDir;
    // One generator for every effect that draws random numbers, so their draws interleave.
    Random random;

    // Field order is the creation order.
    SceneState state = SceneState::PrepareFire;
    uint32_t nextFrameTick = 0;
    std::unique_ptr<AsciiEngine> screen;
    LogoBank logos{builtInLogoText()};
    std::unique_ptr<Fire> fireA;
    std::unique_ptr<Fire> fireB;
    const char* greetings[kGreetings] = {};
    std::unique_ptr<StarStreaks> stars;
    std::unique_ptr<LetterPanel> letterPanel;
    std::unique_ptr<BlockBuilder> blocks;
    std::unique_ptr<Image> dividiImage;
    std::unique_ptr<Image> danceImages[4];
    std::unique_ptr<Image> titleLetters[8];
    std::unique_ptr<Image> gimlebuImage;
    std::unique_ptr<Image> yearImage;
    std::unique_ptr<Image> zudadeImage;
    std::unique_ptr<Image> greywallImage;
    std::unique_ptr<Image> hornImages[4];
    std::unique_ptr<Image> fastintroImage;
    std::unique_ptr<Image> nickImages[8];
    std::unique_ptr<Image> codeImage;
    std::unique_ptr<Image> musicImage;
    std::unique_ptr<Image> torvquilImage;
    std::unique_ptr<Image> vebbeloImage;
    std::unique_ptr<Image> brakmoImage;
    std::unique_ptr<Rotozoomer> brakisZoomer;
    std::unique_ptr<Rotozoomer> rotoZoomer;
    std::unique_ptr<Plasma> plasma;
    std::unique_ptr<SineBars> sineBars;
    std::unique_ptr<ParticleFountain> fountain;
    std::unique_ptr<SnakeGame> snake;
    std::unique_ptr<BeatClock> beatClock;
    std::unique_ptr<SpectrumBars> spectrumBars;

    // The tick at the end screen's first frame; taken once in the process's life.
    uint32_t endStartTick = 0;
    bool endStarted = false;

    // Set when a picture or the music could not be loaded; the notice has been given.
    bool setUpFailed = false;

private:
    std::string path(const char* name) const { return dataDir + "/" + name; }
    std::unique_ptr<Image> picture(const char* name);
    // The first picture that failed to load, naming the file and the sizes; empty when all did.
    std::string firstLoadError;
};
