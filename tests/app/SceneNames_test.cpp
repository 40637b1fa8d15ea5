// The scene names: lookup by name and by number as --scene takes them, the labels the cast's
// markers and the display use, and the table against the script's order.
#include "app/SceneNames.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct LookupCase {
    const char* word;
    int state;  // -1: no scene
};

TEST(SceneNames, WordsFindTheirScene) {
    const LookupCase cases[] = {
        {"dancers", 400},
        {"DANCERS", 400},
        {"400", 400},
        {"end screen", 999},
        {"end-screen", 999},
        {"End_Screen", 999},
        {"999", 999},
        {"0", 0},
        {"snake panel", 300},
        {"snake autopilot", 304},
        {"305", 305},
        {"fire", 1},
        {"finale", 200},
        {"theme", 700},
        {"dancer", -1},
        {"", -1},
        {"401", -1},
        {"endscreen", -1},
        {"-1", -1},
        {"99999", -1},
        {"12345678901234", -1},
        {" dancers", -1},
    };
    for (const auto& c : cases) {
        const SceneInfo* scene = findScene(c.word);
        if (c.state < 0) {
            EXPECT_EQ(scene, nullptr) << "'" << c.word << "'";
        } else {
            ASSERT_NE(scene, nullptr) << "'" << c.word << "'";
            EXPECT_EQ(stateNumber(scene->state), c.state) << "'" << c.word << "'";
        }
    }
}

TEST(SceneNames, LabelsNameTheSceneOrFallBackToTheNumber) {
    EXPECT_EQ(sceneLabel(400), "400 dancers");
    EXPECT_EQ(sceneLabel(999), "999 end screen");
    EXPECT_EQ(sceneLabel(305), "305 snake player");
    EXPECT_EQ(sceneLabel(401), "state 401");
}

TEST(SceneNames, EveryStateOnceTimelineInOrderThenTheSnake) {
    std::set<int> states;
    std::set<std::string> names;
    int lastBeat = 0;
    bool snakeSeen = false;
    for (const SceneInfo& scene : sceneTable()) {
        EXPECT_TRUE(states.insert(stateNumber(scene.state)).second) << scene.name;
        EXPECT_TRUE(names.insert(scene.name).second) << scene.name;
        EXPECT_LE(std::string(scene.name).size(), 15u) << scene.name;
        if (scene.startBeat < 0) {
            snakeSeen = true;
            continue;
        }
        EXPECT_FALSE(snakeSeen) << scene.name << " comes after a snake state";
        EXPECT_GE(scene.startBeat, lastBeat) << scene.name;
        lastBeat = scene.startBeat;
    }
    EXPECT_EQ(states.size(), 16u);
}

TEST(SceneNames, ABeatStartLandsInsideTheBeat) {
    // Beat b starts at 300 b - 10 ms; the start must be past that even when the stream drops a
    // ms counting whole samples, and before the beat's next ms tick matters (b + 1).
    for (int beat : {1, 44, 108, 557, 600}) {
        const int32_t ms = beatStartMs(beat);
        const int32_t heard = static_cast<int32_t>(int64_t{ms} * 44100 / 1000 * 1000 / 44100);
        EXPECT_GT(heard, 300 * beat - 10) << beat;
        EXPECT_LT(ms, 300 * (beat + 1) - 10) << beat;
    }
    EXPECT_EQ(beatStartMs(0), 0);
}

TEST(SceneNames, ListHasALinePerScene) {
    const std::string text = sceneListText();
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, sceneTable().size() + 1);
    EXPECT_NE(text.find("  400  dancers           108  0:32.4\n"), std::string::npos) << text;
}

}  // namespace
