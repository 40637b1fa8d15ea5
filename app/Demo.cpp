#include "app/Demo.h"

#include <numbers>

#include "app/Greetings.h"
#include "images/PictureManifest.h"

Demo::Demo(const ShowPorts& ports_, const std::string& dataDir_, bool fullScreen, int musicVolume, int startDelay)
    : ports(ports_), dataDir(dataDir_) {
    ports.presenter.open(fullScreen);
    screen = std::make_unique<AsciiEngine>(80, 50);
    setUp(musicVolume, startDelay);
    nextFrameTick = ports.ticks.tickCount();
    state = SceneState::PrepareFire;
}

Demo::~Demo() = default;

std::unique_ptr<Image> Demo::picture(const char* name) {
    // Every file the show reads is in the manifest, which also gives the size to read it at.
    const PictureInfo* info = findShowPicture(name);
    auto image = std::make_unique<Image>(*screen, path(name), info->width, info->height);
    // Only the first failure is told, so the user fixes files in the order the show reads them.
    if (firstLoadError.empty()) firstLoadError = image->loadError;
    return image;
}

void Demo::setUp(int musicVolume, int startDelay) {
    AsciiEngine& s = *screen;
    KeySource& keys = ports.keys;

    // Members in field order; every picture is read here, before any waiting.
    fireA = std::make_unique<Fire>(s, random, ports.ticks, keys);
    fireB = std::make_unique<Fire>(s, random, ports.ticks, keys);
    for (int i = 0; i < kGreetings; ++i) greetings[i] = kGreetingNames[i];
    stars = std::make_unique<StarStreaks>(s, random);
    letterPanel = std::make_unique<LetterPanel>(s);
    blocks = std::make_unique<BlockBuilder>(s);
    dividiImage = picture("dividi.raw");
    const char* dances[4] = {"dance1.raw", "dance2.raw", "dance3.raw", "dance4.raw"};
    for (int i = 0; i < 4; ++i) danceImages[i] = picture(dances[i]);
    const char* letters[8] = {"S.raw", "A.raw", "L.raw", "S.raw", "P.raw", "U.raw", "R.raw", "A.raw"};
    for (int i = 0; i < 8; ++i) titleLetters[i] = picture(letters[i]);
    gimlebuImage = picture("gimlebu.raw");
    yearImage = picture("2006.raw");
    zudadeImage = picture("zudade.raw");
    greywallImage = picture("greywall.raw");
    const char* horns[4] = {"horn1.raw", "horn2.raw", "horn3.raw", "horn4.raw"};
    for (int i = 0; i < 4; ++i) hornImages[i] = picture(horns[i]);
    fastintroImage = picture("fastintro.raw");
    for (int i = 0; i < 8; ++i) {
        const std::string name = "nick" + std::to_string(i + 1) + ".raw";
        nickImages[i] = picture(name.c_str());
    }
    codeImage = picture("code.raw");
    musicImage = picture("music.raw");
    torvquilImage = picture("torvquil.raw");
    vebbeloImage = picture("vebbelo.raw");
    brakmoImage = picture("brakmo.raw");
    brakisZoomer = std::make_unique<Rotozoomer>(s, path("brakis.raw"));
    if (firstLoadError.empty()) firstLoadError = brakisZoomer->loadError;
    rotoZoomer = std::make_unique<Rotozoomer>(s, path("rotozoom.raw"));
    if (firstLoadError.empty()) firstLoadError = rotoZoomer->loadError;
    plasma = std::make_unique<Plasma>(s);
    sineBars = std::make_unique<SineBars>(s);
    sineBars->setPhase(0, 0.0);
    sineBars->setPhase(1, std::numbers::pi);
    fountain = std::make_unique<ParticleFountain>(s, random, ports.calendar);
    snake = std::make_unique<SnakeGame>(s, random, keys, path("snakeinterface.raw"));
    if (firstLoadError.empty()) firstLoadError = snake->interfacePicture.loadError;

    // A missing or short picture stops the show here, before any waiting or music.
    if (!firstLoadError.empty()) {
        ports.dialogs.notify(firstLoadError, "Picture file error");
        setUpFailed = true;
        return;
    }

    // Waits startDelay + 1 seconds (none for a negative delay); Escape cuts it short.
    if (keys.keyState(Key::Escape) == 0) {
        int n = startDelay;
        while (n >= 0) {
            --n;
            ports.ticks.sleepMs(1000);
            if (keys.keyState(Key::Escape) != 0) break;
        }
    }

    beatClock = std::make_unique<BeatClock>(ports.music, -10, 200);
    spectrumBars = std::make_unique<SpectrumBars>();

    if (ports.music.play(path(kMusicFile).c_str(), musicVolume) != 1) {
        // The first line is the show's own; the second says which file and why.
        ports.dialogs.notify("Fatal error: Music file not found or wrong music file\n" + ports.music.failure,
                             "Music file error");
        setUpFailed = true;
        return;
    }
    ports.music.enableSpectrum(true);
}

void Demo::frame() {
    screen->clear();
    runScript();
    // Sleep until the slot has ended; the slot end moves by exactly 20 ms whatever the cost.
    ports.ticks.waitUntilAfter(nextFrameTick);
    nextFrameTick += 20;
    ports.presenter.present(screen->cells);
    checkSnakeKeys();
}
