/*
 * Presents a clip in memory as a read-only WAV file that SDL can read through SDL_RWops, without
 * building a second copy of the samples. OpenClipAsWav prepares the header and a ClipWavFile,
 * which the callbacks reach through the stream's data1 pointer. Reads take their bytes from the
 * header first and then straight from the clip. The stream owns the ClipWavFile until Close frees
 * both.
 */
#include "engine/audio/sdl/ClipWavReader.h"

#include <SDL_error.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {
constexpr std::size_t kHeaderBytes = kWavHeaderBytes;

// The clip reference keeps the samples alive while the stream is open. positionBytes stays within
// 0 to sizeBytes, which Read relies on when it subtracts them.
struct ClipWavFile {
    AudioClipRef clip;
    std::array<Uint8, kWavHeaderBytes> header{};
    Sint64 sizeBytes = 0;
    Sint64 positionBytes = 0;
};

ClipWavFile& FileOf(SDL_RWops* context) { return *static_cast<ClipWavFile*>(context->hidden.unknown.data1); }

void PutLittleEndian(Uint8* out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<Uint8>(value >> (8 * i));
}

// The fields written add up to 44 bytes and must fill the array exactly. For 44100 Hz stereo, the
// byte rate is 176400 and a frame takes 4 bytes.
std::array<Uint8, kWavHeaderBytes> PcmHeader(const AudioClip& clip, std::uint32_t dataBytes) {
    const auto channels = static_cast<std::uint32_t>(clip.Channels());
    const auto rateHz = static_cast<std::uint32_t>(clip.SampleRateHz());
    std::array<Uint8, kWavHeaderBytes> header{};
    Uint8* at = header.data();
    auto tag = [&at](const char* fourCC) {
        std::memcpy(at, fourCC, 4);
        at += 4;
    };
    auto put = [&at](std::uint32_t value, int bytes) {
        PutLittleEndian(at, value, bytes);
        at += bytes;
    };
    tag("RIFF");
    // RIFF sizes leave out the first 8 bytes: 44 - 8 leaves 36 besides the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rateHz, 4);
    put(rateHz * channels * 2, 4);  // bytes per second
    put(channels * 2, 2);           // bytes per frame
    put(16, 2);                     // bits per sample
    tag("data");
    put(dataBytes, 4);
    return header;
}

// Bytes [from, from + count) of the data chunk: the samples, little-endian as WAV stores them.
void CopySampleBytes(const AudioClip& clip, std::size_t from, std::size_t count, Uint8* out) {
    const auto* samples = clip.Samples().data();
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, reinterpret_cast<const Uint8*>(samples) + from, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // A read may begin in mid-sample: byte 3 is the high half of sample 1, shifted down by
            // 8.
            const std::size_t byte = from + i;
            out[i] = static_cast<Uint8>(static_cast<std::uint16_t>(samples[byte / 2]) >> (8 * (byte % 2)));
        }
    }
}

Sint64 SDLCALL Size(SDL_RWops* context) { return FileOf(context).sizeBytes; }

Sint64 SDLCALL Seek(SDL_RWops* context, Sint64 offset, int whence) {
    ClipWavFile& file = FileOf(context);
    Sint64 base = 0;
    switch (whence) {
        case RW_SEEK_SET: base = 0; break;
        case RW_SEEK_CUR: base = file.positionBytes; break;
        case RW_SEEK_END: base = file.sizeBytes; break;
        default: return SDL_SetError("clip reader: unknown seek origin %d", whence);
    }
    // Clamped to the file, as SDL's memory reader does.
    const Sint64 roomBelow = -base;
    const Sint64 roomAbove = file.sizeBytes - base;
    // Clamping the offset rather than the sum keeps a huge offset from overflowing. From position
    // 100, an offset of -200 becomes -100 and lands at 0.
    file.positionBytes = base + std::clamp(offset, roomBelow, roomAbove);
    return file.positionBytes;
}

size_t SDLCALL Read(SDL_RWops* context, void* out, size_t objectBytes, size_t objectCount) {
    ClipWavFile& file = FileOf(context);
    if (objectBytes == 0 || objectCount == 0) return 0;
    // The product below would wrap around otherwise.
    if (objectCount > std::numeric_limits<size_t>::max() / objectBytes) return 0;
    const auto left = static_cast<std::size_t>(file.sizeBytes - file.positionBytes);
    const std::size_t bytes = std::min(objectBytes * objectCount, left);
    auto* to = static_cast<Uint8*>(out);
    auto from = static_cast<std::size_t>(file.positionBytes);
    std::size_t done = 0;
    // A read may straddle the header: 100 bytes from position 40 take 4 from the header and 96
    // from the samples.
    if (from < kHeaderBytes) {
        done = std::min(bytes, kHeaderBytes - from);
        std::memcpy(to, file.header.data() + from, done);
        from += done;
    }
    if (done < bytes) CopySampleBytes(*file.clip, from - kHeaderBytes, bytes - done, to + done);
    file.positionBytes += static_cast<Sint64>(bytes);
    // Only whole objects count, though the position moves past a partial one: with 10 bytes left,
    // 4-byte objects give 2.
    return bytes / objectBytes;
}

size_t SDLCALL Write(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("clip reader: a clip is read-only");
    return 0;
}

int SDLCALL Close(SDL_RWops* context) {
    delete static_cast<ClipWavFile*>(context->hidden.unknown.data1);
    SDL_FreeRW(context);
    return 0;
}

}  // namespace

SDL_RWops* OpenClipAsWav(AudioClipRef clip) {
    if (!clip || clip->FrameCount() == 0) {
        SDL_SetError("clip reader: the clip is empty");
        return nullptr;
    }
    const std::size_t dataBytes = clip->Samples().size() * sizeof(std::int16_t);
    // Leaves room for the 36 that PcmHeader adds in 32 bits.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36) {
        SDL_SetError("clip reader: clip '%s' is too long for a WAV file", clip->Name().c_str());
        return nullptr;
    }
    SDL_RWops* context = SDL_AllocRW();
    if (context == nullptr) return nullptr;  // SDL set the error
    auto* file = new ClipWavFile;
    file->header = PcmHeader(*clip, static_cast<std::uint32_t>(dataBytes));
    file->sizeBytes = static_cast<Sint64>(kHeaderBytes + dataBytes);
    // Moved last, since the header is built from the clip.
    file->clip = std::move(clip);
    context->type = SDL_RWOPS_UNKNOWN;
    context->size = Size;
    context->seek = Seek;
    context->read = Read;
    context->write = Write;
    context->close = Close;
    context->hidden.unknown.data1 = file;
    return context;
}

}  // namespace engine
