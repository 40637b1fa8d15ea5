// Measures the soundtrack as rendered, before encoding:
//   salspura_soundtrack_measure OUTDIR [--stems | --listen]
// Writes the mix and the stems (lead, everything but the lead, bells; with --stems one file per
// instrument too) as 32-bit float WAV files into OUTDIR and prints the figures the mix is judged by.
// With --listen only the mix is rendered, and the report is what a listener notices: each
// section's median loudness, the fills heard, the harsh band, the lows small speakers lose.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tools/soundtrack/Arrangement.h"
#include "tools/soundtrack/Listening.h"
#include "tools/soundtrack/Measure.h"
#include "tools/soundtrack/Renderer.h"

using namespace soundtrack;

namespace {
// Indexed by the instrument's integer value in the --stems loop, so the order must follow
// Instrument's numbering. Each name also becomes a stem file name.
const char* const kInstrumentNames[kInstrumentCount] = {"kick",  "snare",  "clap",  "closedhat", "openhat", "crash",
                                                        "tom",   "shaker", "bass",  "pad",       "brass",   "lead",
                                                        "pluck", "bell",   "riser", "impact"};

// Writes a 32-bit float stereo WAV file with an 18-byte fmt chunk and no fact chunk. Returns false
// if the file cannot be opened, fully written or closed.
bool writeWav(const std::string& path, const std::vector<float>& stereo) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "salspura_soundtrack_measure: cannot write %s\n", path.c_str());
        return false;
    }
    // WAV sizes are 32-bit fields, so the buffer must stay under 4 GiB for the header to be right.
    const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * sizeof(float));
    // Writes the values' bytes in memory order. WAV fields are little-endian, so the header is
    // correct only on little-endian hosts.
    const auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    const auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    // RIFF size is 4 ("WAVE") + 8 + 18 (fmt) + 8 (data header) + data, which is 38 + data.
    u32(38 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    // The fmt body is the 16 standard bytes plus a 2-byte extension size, written as 0 below.
    u32(18);
    u16(3);  // IEEE float
    u16(2);
    u32(kSampleRate);
    // Byte rate is 44,100 × 2 channels × 4 bytes = 352,800. The block align of 8 is one stereo
    // frame.
    u32(kSampleRate * 2 * 4);
    u16(8);
    u16(32);
    u16(0);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    const bool ok = std::fwrite(stereo.data(), sizeof(float), stereo.size(), file) == stereo.size();
    // The file is closed even after a short write.
    return std::fclose(file) == 0 && ok;
}

std::vector<float> render(const Score& score) {
    return renderSection(score, 0, kSongSamples);
}
// Stems skip the master's compressor and limiter: their gain is common to all the mix, so the
// stems' ratios are the mix's ratios.
std::vector<float> renderStem(const Score& score) {
    return renderSection(score, 0, kSongSamples, false);
}

// Converts a power ratio to dB. The clamp makes zero give -150 dB instead of -infinity. NaN passes
// through std::max and stays NaN.
double db(double ratio) {
    return 10.0 * std::log10(std::max(ratio, 1e-15));
}

int64_t at(double beat) {
    return beatToSample(beat);
}

void listenerReport(const Score& score, const std::vector<float>& mix) {
    using namespace listening;
    const std::vector<double> st = measure::shortTermLoudness(mix);
    std::printf("median short-term loudness per section (LUFS-S)\n");
    // -70 is the silence floor. If no section is named "finale", the finale figure stays -70, and
    // the name stays empty if no other section rises above -70.
    double finale = -70.0, loudestOther = -70.0;
    std::string loudestName;
    for (const measure::Section& s : measure::songSections()) {
        const double level = medianShortTerm(st, at(s.from), at(s.to));
        std::printf("  %-9s %3g-%-3g %6.1f\n", s.name.c_str(), s.from, s.to, level);
        if (s.name == "finale") {
            finale = level;
        } else if (level > loudestOther) {
            loudestOther = level;
            loudestName = s.name;
        }
    }
    std::printf("finale %.1f against the loudest other section (%s) %.1f: %+.1f LU\n", finale, loudestName.c_str(),
                loudestOther, finale - loudestOther);
    const double snake = medianShortTerm(st, at(228), at(260)), strip = medianShortTerm(st, at(178), at(228));
    std::printf("snake start (228-260) %.1f against the strip %.1f: %+.1f LU\n", snake, strip, snake - strip);

    // The spectrum section's colour against the whole track's, each band relative to all of it.
    const auto tilt = [&](double low, double high) {
        const double section =
            bandDensityDb(mix, at(420), at(452), low, high) - bandDensityDb(mix, at(420), at(452), 20.0, 20000.0);
        const double track =
            bandDensityDb(mix, 0, kSongSamples, low, high) - bandDensityDb(mix, 0, kSongSamples, 20.0, 20000.0);
        return section - track;
    };
    std::printf("spectrum section against the track: 2.5-5 kHz %+.1f dB, 250-630 Hz %+.1f dB\n", tilt(2500, 5000),
                tilt(250, 630));
    for (const auto& [name, from, to] : {std::tuple{"spectrum", 420.0, 452.0}, std::tuple{"finale", 517.0, 557.0}}) {
        // The band is set against two neighbours of the same 900 Hz width, 100 Hz away on each
        // side. Positive values on both sides mean a bump confined to 10.4 to 11.3 kHz.
        const double band = bandDensityDb(mix, at(from), at(to), 10400, 11300);
        const double below = bandDensityDb(mix, at(from), at(to), 9400, 10300);
        const double above = bandDensityDb(mix, at(from), at(to), 11400, 12300);
        std::printf("10.4-11.3 kHz in the %s: %+.1f dB over 9.4-10.3 kHz, %+.1f dB over 11.4-12.3 kHz\n", name,
                    band - below, band - above);
    }
    // The share of energy in 30 to 40 Hz and in 60 to 80 Hz, each against the full band, and the
    // two set against each other.
    for (const auto& [name, from, to] : {std::tuple{"intro", 0.0, 44.0}, std::tuple{"outro", 557.0, 606.0}}) {
        const double sub = bandEnergyDb(mix, at(from), at(to), 30, 40);
        const double low = bandEnergyDb(mix, at(from), at(to), 60, 80);
        const double all = bandEnergyDb(mix, at(from), at(to), 20, 20000);
        std::printf("%s: 30-40 Hz %+.1f dB of all, 60-80 Hz %+.1f dB of all, 30-40 against 60-80 %+.1f dB\n", name,
                    sub - all, low - all, sub - low);
    }
    const FillReport report = fills(score, mix, 12.0, 606.0);
    std::printf("fills (beat, length, rise in its band):");
    for (const Fill& f : report.fills)
        std::printf(" %d%s%s%+.1f", f.beat, f.beats > 1 ? ("x" + std::to_string(f.beats)).c_str() : "",
                    f.heard ? "*" : " ", f.contrastDb);
    // Bars use integer division, so a 30-beat gap prints as 7 bars.
    std::printf("\nfills heard (*, %.0f dB or more): %d of %zu; longest gap %d beats (%d bars) from beat %d\n",
                kAudibleFillDb, report.heard, report.fills.size(), report.longestGapBeats, report.longestGapBeats / 4,
                report.longestGapFrom);
    std::printf("integrated %.1f LUFS, true peak %.2f dBTP\n", measure::integratedLoudness(mix),
                measure::truePeakDb(mix));
}
}  // namespace

int main(int argc, char** argv) {
    const bool listen = argc == 3 && std::strcmp(argv[2], "--listen") == 0;
    // Accepts OUTDIR alone or with exactly --stems or --listen. Anything else prints usage and
    // exits with 2.
    if (argc < 2 || argc > 3 || (argc == 3 && !listen && std::strcmp(argv[2], "--stems") != 0)) {
        std::fprintf(stderr, "usage: %s OUTDIR [--stems | --listen]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool allStems = argc == 3 && !listen;
    std::error_code failed;
    // The error_code overload does not throw, and an existing folder is not an error. is_directory
    // rejects a path that exists as a file.
    std::filesystem::create_directories(dir, failed);
    if (failed || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "salspura_soundtrack_measure: cannot make the folder %s\n", dir.c_str());
        return 1;
    }
    const Score score = composeSoundtrack();
    const std::vector<float> mix = render(score);
    if (listen) {
        // With --listen, only the mix is written and reported; no stems are rendered.
        if (!writeWav(dir + "/mix.wav", mix)) return 1;
        listenerReport(score, mix);
        return 0;
    }
    // Lead and rest split the score between them, so their stems together hold every event. Bells
    // is a subset of rest.
    const std::vector<float> lead =
        renderStem(measure::only(score, [](const Event& e) { return e.instrument == Instrument::Lead; }));
    const std::vector<float> rest =
        renderStem(measure::only(score, [](const Event& e) { return e.instrument != Instrument::Lead; }));
    const std::vector<float> bells =
        renderStem(measure::only(score, [](const Event& e) { return e.instrument == Instrument::Bell; }));
    // Short-circuits: after the first failed write, the later files are not written and the
    // program exits 1.
    if (!writeWav(dir + "/mix.wav", mix) || !writeWav(dir + "/lead.wav", lead) || !writeWav(dir + "/rest.wav", rest) ||
        !writeWav(dir + "/bells.wav", bells))
        return 1;

    const std::vector<double> mixST = measure::shortTermLoudness(mix);
    const std::vector<double> bellsST = measure::shortTermLoudness(bells);
    std::printf("%-9s %7s %7s %6s %7s %7s %9s %6s\n", "section", "beats", "LUFS-S", "bells*", "lead dB", "L/R cor",
                "fills", "gap/bars");
    for (const measure::Section& s : measure::songSections()) {
        const int64_t from = beatToSample(s.from), to = beatToSample(s.to);
        const double loud = measure::sectionLoudness(mixST, from, to, mix);
        const double bellLoud = measure::sectionLoudness(bellsST, from, to, bells);
        const double prominence = measure::prominenceDb(measure::bandPower(lead, from, to, 500.0, 4000.0),
                                                        measure::bandPower(rest, from, to, 500.0, 4000.0));
        const measure::Fills fills = measure::drumFills(score, s.from, s.to);
        char beats[40], fillText[24];
        std::snprintf(beats, sizeof beats, "%g-%g", s.from, s.to);
        std::snprintf(fillText, sizeof fillText, "%d", fills.fills);
        // bells* is the bells' loudness minus the mix's in the same section, in LU.
        std::printf("%-9s %7s %7.1f %6.1f %7.1f %7.3f %9s %6d\n", s.name.c_str(), beats, loud, bellLoud - loud,
                    prominence, measure::correlation(mix, from, to), fillText, fills.longestWithout);
    }
    const measure::DcOffset dc = measure::dcOffset(mix);
    const measure::Aliasing aliasing = measure::bellAliasing(score);
    float samplePeak = 0.0f;
    for (float s : mix) samplePeak = std::fmax(samplePeak, std::fabs(s));
    std::printf("integrated %.1f LUFS, true peak %.2f dBTP, sample peak %.2f dBFS\n", measure::integratedLoudness(mix),
                measure::truePeakDb(mix), 20.0 * std::log10(samplePeak));
    std::printf("DC offset left %.6f right %.6f\n", dc.left, dc.right);
    std::printf("bell aliasing: worst mirrored partial %.1f dB (note %.0f)\n", aliasing.worstDb, aliasing.worstNote);
    // The dB figure is turned into a ratio and back through db, which leaves it unchanged above
    // -150 dB. A NaN stays NaN when the lead never sounds.
    std::printf("whole-song lead prominence %.1f dB, L/R correlation %.3f\n", db([&] {
                    const auto l = measure::bandPower(lead, 0, kSongSamples, 500.0, 4000.0);
                    const auto r = measure::bandPower(rest, 0, kSongSamples, 500.0, 4000.0);
                    return std::pow(10.0, measure::prominenceDb(l, r) / 10.0);
                }()),
                measure::correlation(mix, 0, kSongSamples));

    // Renders each instrument alone without dynamics, writes it as stem-<name>.wav and prints its
    // loudness per section. A failed write exits 1 after the earlier rows are printed.
    if (allStems) {
        std::printf("\nshort-term loudness of each instrument alone per section (LUFS)\n%-10s", "");
        // %8.8s cuts section names to 8 characters to keep the columns aligned.
        for (const measure::Section& s : measure::songSections()) std::printf(" %8.8s", s.name.c_str());
        std::printf("\n");
        for (int i = 0; i < kInstrumentCount; ++i) {
            const std::vector<float> stem =
                renderStem(measure::only(score, [i](const Event& e) { return static_cast<int>(e.instrument) == i; }));
            if (!writeWav(dir + "/stem-" + kInstrumentNames[i] + ".wav", stem)) return 1;
            const std::vector<double> st = measure::shortTermLoudness(stem);
            std::printf("%-10s", kInstrumentNames[i]);
            for (const measure::Section& s : measure::songSections())
                std::printf(" %8.1f", measure::sectionLoudness(st, beatToSample(s.from), beatToSample(s.to), stem));
            std::printf("\n");
        }
    }
    return 0;
}
