/*
 * Checks the reader that presents a clip to SDL as a WAV file, through SDL's own file calls. The
 * clips are stereo ramps whose samples are known, so bytes can be compared after a full load, in
 * pieces of different sizes and after seeks. The last test covers ownership: the open file keeps
 * the clip alive until it is closed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/sdl/ClipWavReader.h"

namespace engine {
namespace {

// Samples climb by 997 and wrap: the first is -30000, the next -29003, and the one at index 61 is
// 60817 % 60000 - 30000 = -29183. Neighbours differ, so a skipped, repeated or swapped sample
// shows up.
AudioClipRef StereoRamp(int frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<int>(i * 997 % 60000) - 30000);
    }
    return AudioClip::FromSamples("ramp", 32000, 2, std::move(samples));
}

std::vector<Uint8> ReadAll(SDL_RWops* file, std::size_t pieceBytes) {
    std::vector<Uint8> bytes;
    std::vector<Uint8> piece(pieceBytes);
    // With an object size of 1 the result is a count of bytes. A short last piece is kept, and a
    // read of 0 ends the loop.
    for (std::size_t got; (got = SDL_RWread(file, piece.data(), 1, pieceBytes)) > 0;) {
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return bytes;
}

TEST(ClipWavReader, SdlsWavLoaderReadsBackTheClipsFormatAndSamples) {
    AudioClipRef clip = StereoRamp(1000);
    SDL_AudioSpec loadedFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 tells SDL to close the file once it has loaded, so the test does not close
    // it.
    ASSERT_NE(SDL_LoadWAV_RW(OpenClipAsWav(clip), 1, &loadedFormat, &buffer, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(loadedFormat.freq, 32000);
    EXPECT_EQ(loadedFormat.channels, 2);
    EXPECT_EQ(loadedFormat.format, AUDIO_S16LSB);
    ASSERT_EQ(length, clip->Samples().size() * sizeof(std::int16_t));
    std::vector<std::int16_t> decoded(clip->Samples().size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        decoded[i] = static_cast<std::int16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));  // WAV is little-endian
    }
    // The samples were copied out above, so SDL's buffer can go before the comparison.
    SDL_FreeWAV(buffer);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), clip->Samples().begin()));
}

TEST(ClipWavReader, ReadsTheSameBytesInAnyPiecesAndSeeksWithinTheFile) {
    AudioClipRef clip = StereoRamp(257);
    SDL_RWops* file = OpenClipAsWav(clip);
    ASSERT_NE(file, nullptr);
    // 257 frames are 514 samples, or 1028 bytes after the header.
    const Sint64 size = kWavHeaderBytes + static_cast<Sint64>(clip->Samples().size() * 2);
    EXPECT_EQ(SDL_RWsize(file), size);
    const std::vector<Uint8> whole = ReadAll(file, 1 << 16);
    ASSERT_EQ(static_cast<Sint64>(whole.size()), size);
    // Pieces of 43 and 45 bytes end just before and just after the 44-byte header, where a read
    // has to join header and samples.
    for (std::size_t pieceBytes : {1u, 7u, 43u, 45u, 1000u}) {
        SDL_RWseek(file, 0, RW_SEEK_SET);
        EXPECT_EQ(ReadAll(file, pieceBytes), whole) << "pieces of " << pieceBytes << " bytes";
    }

    EXPECT_EQ(SDL_RWseek(file, -2, RW_SEEK_END), size - 2);
    EXPECT_EQ(SDL_ReadLE16(file), static_cast<Uint16>(clip->Samples().back()));
    EXPECT_EQ(SDL_RWseek(file, 40, RW_SEEK_SET), 40);  // the data chunk's length
    EXPECT_EQ(SDL_ReadLE32(file), clip->Samples().size() * 2);
    // Reading the 4-byte length at 40 left the position at 44, so 10 further is 54.
    EXPECT_EQ(SDL_RWseek(file, 10, RW_SEEK_CUR), 54);
    EXPECT_EQ(SDL_RWseek(file, 1000000, RW_SEEK_CUR), size);  // clamped to the file
    EXPECT_EQ(SDL_RWseek(file, -1000000, RW_SEEK_CUR), 0);
    const Uint8 byte = 0;
    EXPECT_EQ(SDL_RWwrite(file, &byte, 1, 1), 0u);  // read-only
    // Objects are counted whole: 3 of 20 bytes fit in the last 65.
    std::vector<Uint8> objects(100);
    SDL_RWseek(file, -65, RW_SEEK_END);
    // Three objects take 60 of the 65 bytes left; the remaining 5 do not make a fourth.
    EXPECT_EQ(SDL_RWread(file, objects.data(), 20, 5), 3u);
    SDL_RWclose(file);
}

TEST(ClipWavReader, HoldsTheClipUntilClosedAndRefusesAnEmptyOne) {
    AudioClipRef clip = StereoRamp(16);
    std::weak_ptr<const AudioClip> watched = clip;
    // Moving the clip in leaves the open file as its only owner, so the weak pointer tells exactly
    // when the file lets go.
    SDL_RWops* file = OpenClipAsWav(std::move(clip));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(watched.expired());
    SDL_RWclose(file);
    EXPECT_TRUE(watched.expired());

    EXPECT_EQ(OpenClipAsWav(AudioClip::Silence("none", 0.0)), nullptr);
    // SDL keeps only its latest error, so the text is checked before the next call.
    EXPECT_NE(std::strstr(SDL_GetError(), "empty"), nullptr);
    EXPECT_EQ(OpenClipAsWav(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
