#include "app/Demo.h"

#include <string>

#include "app/Greetings.h"
#include "audio/MusicPlayer.h"
#include "images/DataPath.h"
#include "images/RawFile.h"
#include "platform/Platform.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::unique_ptr<Image> picture(AsciiEngine& screen, const char* name, int width, int height) {
    auto image = std::make_unique<Image>();
    image->load(screen, dataPath(name), width, height);
    return image;
}

}  // namespace

Demo::Demo(bool fullScreen, int musicVolume, int startDelay) {
    screen = std::make_unique<AsciiEngine>(80, 50, fullScreen ? 1 : 0);
    setUp(musicVolume, startDelay);
    nextFrameTick = platform().tickCount();
    state = 0;
}

Demo::~Demo() = default;

void Demo::setUp(int musicVolume, int startDelay) {
    Platform& sys = platform();
    AsciiEngine& s = *screen;

    // Members in field order; every picture is read here, before any waiting.
    fireA = std::make_unique<Fire>(s);
    fireB = std::make_unique<Fire>(s);
    for (int i = 0; i < kGreetings; ++i) greetings[i] = kGreetingNames[i];
    stars = std::make_unique<StarStreaks>(s);
    letterPanel = std::make_unique<LetterPanel>(s);
    blocks = std::make_unique<BlockBuilder>(s);
    dividiImage = picture(s, "dividi.raw", 80, 50);
    const char* dances[4] = {"dance1.raw", "dance2.raw", "dance3.raw", "dance4.raw"};
    for (int i = 0; i < 4; ++i) danceImages[i] = picture(s, dances[i], 80, 50);
    const char* letters[8] = {"S.raw", "A.raw", "L.raw", "S.raw", "P.raw", "U.raw", "R.raw", "A.raw"};
    for (int i = 0; i < 8; ++i) titleLetters[i] = picture(s, letters[i], 8, 6);
    gimlebuImage = picture(s, "gimlebu.raw", 80, 50);
    yearImage = picture(s, "2006.raw", 80, 50);
    zudadeImage = picture(s, "zudade.raw", 80, 50);
    greywallImage = picture(s, "greywall.raw", 80, 50);
    const char* horns[4] = {"horn1.raw", "horn2.raw", "horn3.raw", "horn4.raw"};
    for (int i = 0; i < 4; ++i) hornImages[i] = picture(s, horns[i], 80, 50);
    fastintroImage = picture(s, "fastintro.raw", 800, 50);
    for (int i = 0; i < 8; ++i) {
        const std::string name = "nick" + std::to_string(i + 1) + ".raw";
        nickImages[i] = picture(s, name.c_str(), 80, 50);
    }
    codeImage = picture(s, "code.raw", 80, 50);
    musicImage = picture(s, "music.raw", 80, 50);
    torvquilImage = picture(s, "torvquil.raw", 80, 50);
    vebbeloImage = picture(s, "vebbelo.raw", 80, 50);
    brakmoImage = picture(s, "brakmo.raw", 300, 80);
    brakisZoomer = std::make_unique<Rotozoomer>(s, dataPath("brakis.raw"));
    rotoZoomer = std::make_unique<Rotozoomer>(s, dataPath("rotozoom.raw"));
    plasma = std::make_unique<Plasma>(s);
    sineBars = std::make_unique<SineBars>(s);
    sineBars->setPhase(0, 0.0);
    sineBars->setPhase(1, kPi);
    fountain = std::make_unique<ParticleFountain>(s);
    snake = std::make_unique<SnakeGame>(s);

    // A missing or short picture stops the show here, before any waiting or music.
    if (!firstLoadError().empty()) {
        sys.notify(firstLoadError(), "Picture file error");
        setUpFailed = true;
        return;
    }

    // Waits startDelay + 1 seconds (none for a negative delay); Escape cuts it short.
    if (sys.keyState(KeyEscape) == 0) {
        int n = startDelay;
        while (n >= 0) {
            --n;
            sys.sleepMs(1000);
            if (sys.keyState(KeyEscape) != 0) break;
        }
    }

    beatClock = std::make_unique<BeatClock>(screen.get(), -10, 200);

    if (MusicPlayer::play(dataPath("dodozidi5.mp3").c_str(), musicVolume) != 1) {
        sys.notify("Fatal error: Music file not found or wrong music file", "Music file error");
        setUpFailed = true;
        return;
    }
    MusicPlayer::enableSpectrum(true);
}

void Demo::frame() {
    screen->clear();
    runScript();
    // Sleep until the slot has ended; the slot end moves by exactly 20 ms whatever the cost.
    platform().waitUntilAfter(nextFrameTick);
    nextFrameTick += 20;
    screen->present();
    checkSnakeKeys();
}
