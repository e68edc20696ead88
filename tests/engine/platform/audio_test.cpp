// Music and effects on SDL2_mixer: silent without a device, one log line for a bad file, several effects
// at once, and a stopped music that stays loaded.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {

// A short 16-bit mono tone as a WAV file.
std::vector<uint8_t> toneWav(float seconds) {
    // Two bytes per sample: 2 seconds give 44100 samples and 88200 bytes.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
    std::vector<uint8_t> out;
    // WAV numbers are little-endian; shifting writes them low byte first whatever the byte order
    // of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    tag("RIFF"), u32(36 + bytes), tag("WAVE");
    // In order: chunk size, PCM format, one channel, sample rate, bytes per second, bytes per
    // sample frame and bits per sample.
    tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    tag("data"), u32(bytes);
    // 0.06 radians per sample is a tone of about 210 Hz; the peak of 8000 stays well within 16
    // bits.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
    return out;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset root belongs to a shared instance, so it is put back in TearDown, before the
        // temporary directory goes away with the fixture.
        previousRoot_ = eng::FileUtils::getInstance().getAssetRoot();
        eng::FileUtils::getInstance().setAssetRoot(dir_.path() + "/");
        write("tone.wav", toneWav(2));
        // Begins like a RIFF file but has no WAVE tag, so it can be found and opened yet not
        // decoded.
        write("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'n', 'o', 'p', 'e'});
    }
    void TearDown() override { eng::FileUtils::getInstance().setAssetRoot(previousRoot_); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(dir_.file(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const std::string& name) const { return dir_.file(name); }

    // Lines of the audio tag only (a missing file is also reported by the file layer).
    static int audioLines(const coretest::LogCapture& log) {
        int n = 0;
        for (const auto& l : log.lines()) n += l.tag == "audio";
        return n;
    }

    coretest::TempDir dir_;
    std::string previousRoot_;
};

TEST_F(MixerTest, WithoutADeviceEverythingIsSilentAndSaidOnce) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the string getenv returned. Afterwards `was` is only
    // tested for null, to tell an unset variable from an empty one.
    std::string saved = was ? was : "";
    // Must come before the backend is constructed, and the log capture too, so that the failure to
    // open a device is caught.
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    coretest::LogCapture log;
    {
        eng::MixerBackend audio;
        EXPECT_FALSE(audio.hasDevice());
        audio.preloadMusic("tone.wav");
        audio.playMusic("tone.wav", true);
        EXPECT_TRUE(audio.isMusicPlaying()); // the game's view of it stays consistent
        audio.preloadEffect("tone.wav");
        // 0 is the id of an effect that did not start.
        EXPECT_EQ(audio.playEffect("tone.wav", false, 1, 0, 1), 0u);
        audio.stopAllEffects();
        audio.stopMusic(false);
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    // Counted after the backend is destroyed, so its shutdown must not log either.
    EXPECT_EQ(audioLines(log), 1);
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(MixerTest, MissingAndBrokenFilesAreSilentWithOneLineEach) {
    eng::MixerBackend audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    // Capturing starts once the device is open, so only lines about the files are counted.
    coretest::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("missing.wav", false, 1, 0, 1), 0u);
        EXPECT_EQ(audio.playEffect("broken.wav", false, 1, 0, 1), 0u);
        audio.playMusic("broken.wav", true);
    }
    // Nine failing calls, but just two distinct names.
    EXPECT_EQ(audioLines(log), 2); // the broken file is one name for music and effects alike
    EXPECT_EQ(audio.playingEffects(), 0);
}

TEST_F(MixerTest, SeveralEffectsSoundAtOnce) {
    eng::MixerBackend audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.preloadEffect("tone.wav");
    unsigned a = audio.playEffect("tone.wav", false, 1, 0, 1);
    unsigned b = audio.playEffect("tone.wav", false, 1, 0, 1);
    unsigned c = audio.playEffect("tone.wav", false, 1, -0.5f, 0.5f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_NE(c, b);
    // Each tone lasts two seconds, so none can have run out before this count.
    EXPECT_EQ(audio.playingEffects(), 3);
    audio.stopAllEffects();
    EXPECT_EQ(audio.playingEffects(), 0);
}

TEST_F(MixerTest, StoppedMusicStaysLoaded) {
    eng::MixerBackend audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    coretest::LogCapture log;
    audio.preloadMusic("tone.wav");
    // With the file deleted, playing can succeed only from what preloadMusic loaded.
    std::filesystem::remove(path("tone.wav"));
    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    // Played again from what was loaded: the file is gone and nothing is reported.
    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audioLines(log), 0);
}

} // namespace
