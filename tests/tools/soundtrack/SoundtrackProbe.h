// Test helpers that listen to the soundtrack as the show does: decode an MP3 with libmpg123 into
// 44,100 Hz stereo floats (gapless, so sample 0 is the song's first), and measure a moment's
// spectrum the way the spectrum bars see it (1,024-sample Hann window of the mono mix, a
// full-scale sine reading about 1.0 in its bin) and the low-band energy that marks kicks.
#pragma once

#include <kissfft/kiss_fftr.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace probe {

constexpr int kRate = 44100;
constexpr int kSamplesPerBeat = 13230;
constexpr int kWindow = 1024;

struct Decoded {
    std::vector<float> interleaved;
    int64_t frames() const { return static_cast<int64_t>(interleaved.size() / 2); }
    float mono(int64_t frame) const {
        return 0.5f * (interleaved[static_cast<size_t>(2 * frame)] + interleaved[static_cast<size_t>(2 * frame + 1)]);
    }
};

// Decodes the whole file; false (with a reason) when it cannot be read or is not 44.1 kHz stereo.
inline bool decodeMp3(const std::string& path, Decoded& out, std::string& error) {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    int status = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (!handle) {
        error = "mpg123_new failed";
        return false;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    mpg123_format(handle, kRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK) {
        error = "cannot open " + path;
        mpg123_delete(handle);
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate != kRate || channels != 2 ||
        encoding != MPG123_ENC_FLOAT_32) {
        error = "unexpected format";
        mpg123_close(handle);
        mpg123_delete(handle);
        return false;
    }
    std::vector<unsigned char> buffer(1 << 16);
    out.interleaved.clear();
    for (;;) {
        size_t got = 0;
        status = mpg123_read(handle, buffer.data(), buffer.size(), &got);
        const float* samples = reinterpret_cast<const float*>(buffer.data());
        out.interleaved.insert(out.interleaved.end(), samples, samples + got / sizeof(float));
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            error = mpg123_strerror(handle);
            mpg123_close(handle);
            mpg123_delete(handle);
            return false;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return true;
}

// The spectrum analyser of the show: 512 magnitudes of the window starting at `frame`.
class Spectrum {
public:
    Spectrum() : config(kiss_fftr_alloc(kWindow, 0, nullptr, nullptr)), input(kWindow), output(kWindow / 2 + 1) {
        for (int i = 0; i < kWindow; ++i)
            hann[static_cast<size_t>(i)] = 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * static_cast<float>(i) / kWindow);
    }
    ~Spectrum() { kiss_fftr_free(config); }
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    std::array<float, 512> at(const Decoded& audio, int64_t frame) {
        for (int i = 0; i < kWindow; ++i) {
            const int64_t at = frame + i;
            const float sample = at >= 0 && at < audio.frames() ? audio.mono(at) : 0.0f;
            input[static_cast<size_t>(i)] = sample * hann[static_cast<size_t>(i)];
        }
        kiss_fftr(config, input.data(), output.data());
        std::array<float, 512> magnitudes{};
        // The Hann window's sum is N / 2: a full-scale sine centred in a bin reads 1.0.
        const float scale = 2.0f / (kWindow / 2.0f);
        for (int k = 0; k < 512; ++k) {
            const kiss_fft_cpx c = output[static_cast<size_t>(k)];
            magnitudes[static_cast<size_t>(k)] = std::fmin(1.0f, scale * std::sqrt(c.r * c.r + c.i * c.i));
        }
        return magnitudes;
    }

private:
    kiss_fftr_cfg config;
    std::array<float, kWindow> hann{};
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;
};

// Bar heights (rows, before the fall-off) of the four bands the show's spectrum bars draw.
inline std::array<float, 4> barLevels(const std::array<float, 512>& spectrum) {
    static const int start[4] = {0, 20, 50, 250};
    static const int width[4] = {4, 5, 5, 5};
    static const float scale[4] = {20.0f, 50.0f, 100.0f, 130.0f};
    std::array<float, 4> levels{};
    for (int band = 0; band < 4; ++band) {
        float sum = 0.0f;
        for (int i = 0; i < width[band]; ++i) sum += spectrum[static_cast<size_t>(start[band] + i)];
        levels[static_cast<size_t>(band)] = scale[band] * sum;
    }
    return levels;
}

}  // namespace probe

namespace probe {

// RMS of the mono mix through a band (two one-pole high-passes at `lowHz`, two one-pole
// low-passes at `highHz`), one value per `hop` samples from `from` for `count` hops.
inline std::vector<float> bandEnvelope(const Decoded& audio, int64_t from, int count, int hop, float lowHz,
                                       float highHz) {
    const auto coefficient = [](float hz) { return 1.0f - std::exp(-2.0f * 3.14159265f * hz / kRate); };
    const float a = coefficient(lowHz);
    const float b = coefficient(highHz);
    float h1 = 0, h2 = 0, l1 = 0, l2 = 0;
    // Let the filters settle on the 50 ms before the first hop.
    const int64_t settle = std::min<int64_t>(from, kRate / 20);
    std::vector<float> envelope;
    double sum = 0.0;
    int inHop = 0;
    for (int64_t i = from - settle; i < from + static_cast<int64_t>(count) * hop && i < audio.frames(); ++i) {
        const float x = audio.mono(i);
        h1 += a * (x - h1);
        const float high1 = x - h1;
        h2 += a * (high1 - h2);
        const float high2 = high1 - h2;
        l1 += b * (high2 - l1);
        l2 += b * (l1 - l2);
        if (i < from) continue;
        sum += static_cast<double>(l2) * l2;
        if (++inHop == hop) {
            envelope.push_back(static_cast<float>(std::sqrt(sum / hop)));
            sum = 0.0;
            inHop = 0;
        }
    }
    return envelope;
}

// Onset strength every `hop` samples from `from`: how many decibels the band's energy over the
// next `window` samples exceeds that over the window before (0 when it falls).
inline std::vector<float> onsetStrength(const Decoded& audio, int64_t from, int count, int hop, int window, float lowHz,
                                        float highHz) {
    const int fine = hop;
    const int perWindow = window / fine;
    const std::vector<float> envelope =
        bandEnvelope(audio, from - static_cast<int64_t>(perWindow) * fine, count + 2 * perWindow, fine, lowHz, highHz);
    const auto energy = [&](int first) {
        double sum = 0.0;
        for (int i = first; i < first + perWindow; ++i) {
            const double value = envelope[static_cast<size_t>(i)];
            sum += value * value;
        }
        return sum / perWindow + 1e-9;
    };
    std::vector<float> strength;
    for (int i = 0; i < count && static_cast<size_t>(i + 2 * perWindow) <= envelope.size(); ++i) {
        const double rise = 10.0 * std::log10(energy(i + perWindow) / energy(i));
        strength.push_back(rise > 0.0 ? static_cast<float>(rise) : 0.0f);
    }
    return strength;
}

// RMS of both channels over [from, from + count).
inline double rms(const Decoded& audio, int64_t from, int64_t count) {
    double sum = 0.0;
    int64_t n = 0;
    for (int64_t i = std::max<int64_t>(0, from); i < from + count && i < audio.frames(); ++i, n += 2) {
        const double l = audio.interleaved[static_cast<size_t>(2 * i)];
        const double r = audio.interleaved[static_cast<size_t>(2 * i + 1)];
        sum += l * l + r * r;
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace probe
