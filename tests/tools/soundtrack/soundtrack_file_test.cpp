// The generated dodozidi5.mp3, decoded as the show decodes it: its length, level, tempo grid,
// accents, horn stabs, the four spectrum bands of the spectrum scene, its quiet ends, and how
// it is mastered: the finale clearly the loudest part, loudness and true peak, no DC, a wide stereo image;
// and what a listener notices: fills heard, no harsh band near 11 kHz, no dip at the snake, lows that carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/soundtrack/SoundtrackProbe.h"
#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Listening.h"
#include "tools/soundtrack/Measure.h"

namespace {

const probe::Decoded& soundtrackFile() {
    static const probe::Decoded audio = [] {
        probe::Decoded decoded;
        std::string error;
        const std::string path = std::string(SALSPURA_DATA_DIR) + "/dodozidi5.mp3";
        EXPECT_TRUE(probe::decodeMp3(path, decoded, error)) << error;
        return decoded;
    }();
    return audio;
}

int64_t beatSample(double beat) {
    return static_cast<int64_t>(std::llround(beat * probe::kSamplesPerBeat));
}

// The kick band's onsets (30-300 Hz) folded onto one beat: the average onset strength at each
// 5 ms step from 50 ms before the beat to 245 ms after it, over the beats [from, to).
std::vector<double> beatProfile(const probe::Decoded& audio, int from, int to) {
    const int hop = probe::kRate / 200;
    const int steps = probe::kSamplesPerBeat / hop;
    std::vector<double> profile(static_cast<size_t>(steps), 0.0);
    for (int beat = from; beat < to; ++beat) {
        const std::vector<float> onsets =
            probe::onsetStrength(audio, beatSample(beat) - 10 * hop, steps, hop, 2 * hop, 30.0f, 300.0f);
        for (size_t i = 0; i < onsets.size() && i < profile.size(); ++i) profile[i] += onsets[i] / (to - from);
    }
    return profile;
}

}  // namespace

TEST(SoundtrackFile, LastsTheWholeSongToTheSample) {
    const probe::Decoded& audio = soundtrackFile();
    // The length tag lets the decoder drop the encoder's padding: exactly the rendered song.
    EXPECT_EQ(audio.frames(), soundtrack::kSongSamples);
    EXPECT_GE(audio.frames(), 180LL * probe::kRate);
}

TEST(SoundtrackFile, PeaksBelowMinusPointThreeDecibels) {
    const probe::Decoded& audio = soundtrackFile();
    ASSERT_FALSE(audio.interleaved.empty());
    float peak = 0.0f;
    for (float s : audio.interleaved) peak = std::fmax(peak, std::fabs(s));
    EXPECT_LT(20.0 * std::log10(peak), -0.3);
    EXPECT_GT(20.0 * std::log10(peak), -6.0) << "the mix is far quieter than it should be";
}

TEST(SoundtrackFile, KicksLandOnTheBeatGrid) {
    struct Span {
        int from;
        int to;
    };
    // Stretches with a kick on every beat: the dancers, the spectrum scene, the finale.
    const Span spans[] = {{108, 140}, {140, 172}, {420, 452}, {517, 549}};
    const probe::Decoded& audio = soundtrackFile();
    for (const Span& span : spans) {
        const std::vector<double> profile = beatProfile(audio, span.from, span.to);
        const auto peak = std::max_element(profile.begin(), profile.end());
        const double offsetMs = static_cast<double>(peak - profile.begin()) * 5.0 - 50.0;
        std::vector<double> sorted = profile;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        // The strongest rise comes with the beat (the window needs 10 ms to fill), and it stands
        // far above the rest of the beat: were the tempo off, the folded peak would smear out.
        EXPECT_GE(offsetMs, -10.0) << span.from << " to " << span.to;
        EXPECT_LE(offsetMs, 10.0) << span.from << " to " << span.to;
        EXPECT_GT(*peak, 4.0 * median) << span.from << " to " << span.to;
    }
}

TEST(SoundtrackFile, FlashBeatsStandOut) {
    const probe::Decoded& audio = soundtrackFile();
    const auto opening = [&](int beat) { return probe::rms(audio, beatSample(beat), probe::kRate / 10); };
    struct Case {
        int accent;
        int before1;
        int before2;
    };
    // Each white flash against the two ordinary beats before it (20 and 21 are both accents).
    const Case cases[] = {{12, 10, 11}, {20, 18, 19}, {21, 18, 19}, {28, 26, 27}, {36, 34, 35}};
    for (const Case& c : cases) {
        const double ordinary = 0.5 * (opening(c.before1) + opening(c.before2));
        EXPECT_GT(opening(c.accent), 1.3 * ordinary) << "beat " << c.accent;
    }
}

TEST(SoundtrackFile, HornStabsOnEveryHalfBeat) {
    const probe::Decoded& audio = soundtrackFile();
    probe::Spectrum spectrum;
    // The brass register (520 Hz to 2.5 kHz, spectrum bins 12 to 58) in the 23 ms after each
    // half beat against the 23 ms before it, from 172.5 to 177.5 (172 follows the dancers' roll).
    const auto brass = [&](int64_t at) {
        const std::array<float, 512> bins = spectrum.at(audio, at);
        float sum = 0.0f;
        for (int k = 12; k <= 58; ++k) sum += bins[static_cast<size_t>(k)];
        return sum;
    };
    for (int half = 1; half < 12; ++half) {
        const int64_t at = beatSample(172 + 0.5 * half);
        EXPECT_GT(brass(at), 1.8f * brass(at - probe::kWindow)) << "half beat " << 172 + 0.5 * half;
    }
}

TEST(SoundtrackFile, AllFourSpectrumBandsMoveInTheSpectrumScene) {
    const probe::Decoded& audio = soundtrackFile();
    probe::Spectrum spectrum;
    // One spectrum per 20 ms frame of the show, beats 420 to 452.
    std::vector<std::array<float, 4>> frames;
    for (int64_t at = beatSample(420); at + probe::kWindow < beatSample(452); at += probe::kRate / 50)
        frames.push_back(probe::barLevels(spectrum.at(audio, at)));
    ASSERT_GT(frames.size(), 400u);
    const char* names[4] = {"0-170 Hz", "860-1080 Hz", "2150-2370 Hz", "10.7-10.9 kHz"};
    for (size_t band = 0; band < 4; ++band) {
        std::vector<float> levels;
        for (const auto& frame : frames) levels.push_back(frame[band]);
        std::sort(levels.begin(), levels.end());
        const float low = levels[levels.size() / 10];
        const float median = levels[levels.size() / 2];
        const float high = levels[levels.size() * 9 / 10];
        std::printf("BAR %s low %.1f median %.1f high %.1f\n", names[band], low, median, high);
        EXPECT_GE(median, 4.0f) << names[band] << ": the bar barely rises";
        EXPECT_GE(high, 12.0f) << names[band] << ": the bar never jumps";
        EXPECT_GE(high - low, 8.0f) << names[band] << ": the bar does not move";
    }
}

TEST(SoundtrackFile, StartsQuietlyAndRingsOutPastTheEndScreen) {
    const probe::Decoded& audio = soundtrackFile();
    const double stars = probe::rms(audio, 0, beatSample(10));
    const double fire = probe::rms(audio, beatSample(10), beatSample(34));
    EXPECT_GT(stars, 0.005) << "the stars have music under them";
    EXPECT_LT(stars, 0.5 * fire);
    // Still playing after the end screen opens at beat 557, silent at the very end of the file.
    EXPECT_GT(probe::rms(audio, beatSample(560), beatSample(30)), 0.02);
    EXPECT_LT(probe::rms(audio, audio.frames() - probe::kRate / 2, probe::kRate / 2), 1e-4);
}

namespace {
double sectionLoudnessOf(const probe::Decoded& audio, const std::vector<double>& shortTerm, const char* name) {
    for (const soundtrack::measure::Section& s : soundtrack::measure::songSections())
        if (s.name == name)
            return soundtrack::measure::sectionLoudness(shortTerm, beatSample(s.from), beatSample(s.to),
                                                        audio.interleaved);
    ADD_FAILURE() << "no section " << name;
    return 0.0;
}
}  // namespace

TEST(SoundtrackFile, TheFinaleIsTheClimax) {
    const probe::Decoded& audio = soundtrackFile();
    const std::vector<double> shortTerm = soundtrack::measure::shortTermLoudness(audio.interleaved);
    const double finale = sectionLoudnessOf(audio, shortTerm, "finale");
    // Clearly louder than every other scene, the spectrum scene's heavy part included: by the
    // median of the short-term loudness, 2 LU, a step anyone hears (half of that went unnoticed).
    const auto median = [&](const soundtrack::measure::Section& s) {
        return soundtrack::listening::medianShortTerm(shortTerm, beatSample(s.from), beatSample(s.to));
    };
    double finaleMedian = 0.0;
    for (const soundtrack::measure::Section& s : soundtrack::measure::songSections())
        if (s.name == "finale") finaleMedian = median(s);
    for (const soundtrack::measure::Section& s : soundtrack::measure::songSections()) {
        if (s.name == "finale") continue;
        EXPECT_GE(finaleMedian, median(s) + 2.0) << s.name << " is nearly as loud as the finale";
    }
    EXPECT_NEAR(finale, -9.5, 1.0);
    EXPECT_NEAR(sectionLoudnessOf(audio, shortTerm, "spectrum"), -11.5, 1.0);
    // The opening grows: stars, then the fire, then the band.
    const double stars = sectionLoudnessOf(audio, shortTerm, "stars");
    const double fire = sectionLoudnessOf(audio, shortTerm, "fire");
    const double title = sectionLoudnessOf(audio, shortTerm, "title");
    EXPECT_LT(stars + 3.0, fire);
    EXPECT_LT(fire + 1.0, title);
}

TEST(SoundtrackFile, MasteredToStreamingLoudnessWithATruePeakCeiling) {
    const probe::Decoded& audio = soundtrackFile();
    EXPECT_NEAR(soundtrack::measure::integratedLoudness(audio.interleaved), -14.0, 1.0);
    // Measured on the decoded file: the encoder's overshoot counts.
    EXPECT_LE(soundtrack::measure::truePeakDb(audio.interleaved), -1.0);
}

TEST(SoundtrackFile, NoDcOffset) {
    const soundtrack::measure::DcOffset dc = soundtrack::measure::dcOffset(soundtrackFile().interleaved);
    EXPECT_LT(std::fabs(dc.left), 1e-4);
    EXPECT_LT(std::fabs(dc.right), 1e-4);
}

TEST(SoundtrackFile, TheBandSectionsAreWide) {
    const probe::Decoded& audio = soundtrackFile();
    const char* const wide[] = {"title", "dancers", "strip", "theme", "spectrum", "finale"};
    for (const soundtrack::measure::Section& s : soundtrack::measure::songSections()) {
        if (std::find_if(std::begin(wide), std::end(wide), [&](const char* n) { return s.name == n; }) ==
            std::end(wide))
            continue;
        const double c = soundtrack::measure::correlation(audio.interleaved, beatSample(s.from), beatSample(s.to));
        EXPECT_LT(c, 0.93) << s.name;
        EXPECT_GT(c, 0.5) << s.name << ": so wide it would vanish in mono";
    }
}

// What a listener notices, measured in the file: fills that are heard, no tone sticking out at the
// top, a snake scene that does not drop out, sub-bass that small speakers can still carry.
TEST(SoundtrackFile, FillsAreHeardEverySixteenBarsAtMost) {
    const probe::Decoded& audio = soundtrackFile();
    const soundtrack::Score score = soundtrack::composeSoundtrack();
    const soundtrack::listening::FillReport report = soundtrack::listening::fills(score, audio.interleaved, 12, 606);
    EXPECT_LE(report.longestGapBeats, 64)
        << "no fill heard for " << report.longestGapBeats << " beats from beat " << report.longestGapFrom;
    const auto heardIn = [&](int from, int to) {
        int count = 0;
        for (const auto& f : report.fills)
            if (f.heard && f.beat + f.beats > from && f.beat < to) ++count;
        return count;
    };
    EXPECT_EQ(heardIn(75, 76), 1) << "the title's fill";
    EXPECT_EQ(heardIn(448, 452), 1) << "the fill into the waves";
    EXPECT_GE(heardIn(356, 467), 2) << "between the theme's end and the waves";
}

TEST(SoundtrackFile, NoHarshBandAroundElevenKilohertz) {
    const probe::Decoded& audio = soundtrackFile();
    struct Case {
        double from, to;
    };
    for (const Case c : {Case{420, 452}, Case{517, 557}}) {
        const auto density = [&](double low, double high) {
            return soundtrack::listening::bandDensityDb(audio.interleaved, beatSample(c.from), beatSample(c.to), low,
                                                        high);
        };
        const double band = density(10400, 11300);
        EXPECT_LE(band - density(9400, 10300), 4.0) << c.from;
        EXPECT_LE(band - density(11400, 12300), 4.0) << c.from;
    }
}

TEST(SoundtrackFile, TheSnakeStartsNearTheStripsLoudness) {
    const probe::Decoded& audio = soundtrackFile();
    const std::vector<double> shortTerm = soundtrack::measure::shortTermLoudness(audio.interleaved);
    const double snake = soundtrack::listening::medianShortTerm(shortTerm, beatSample(228), beatSample(260));
    const double strip = soundtrack::listening::medianShortTerm(shortTerm, beatSample(178), beatSample(228));
    EXPECT_GE(snake, strip - 3.0);
}

TEST(SoundtrackFile, TheLowestNotesCarryTheirOctave) {
    // The intro's drops sit at 35 Hz, which small speakers do not play: their 70 Hz must carry them.
    const probe::Decoded& audio = soundtrackFile();
    const double sub = soundtrack::listening::bandEnergyDb(audio.interleaved, 0, beatSample(44), 30, 40);
    const double octave = soundtrack::listening::bandEnergyDb(audio.interleaved, 0, beatSample(44), 60, 80);
    EXPECT_GE(octave, sub + 3.0);
}
