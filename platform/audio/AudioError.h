#pragma once

// Error codes of the audio layer. Each thread keeps the code of its last failed call, which
// callers append to their messages ("Code = %d").
namespace platform::audio {

enum class AudioError : int {
    Ok = 0,
    FileOpen = 1,      // the file cannot be opened or created
    FileFormat = 2,    // the file's format is not recognised
    Codec = 3,         // the file's codec cannot be decoded
    Driver = 4,        // no sound server, or it refused the stream
    Device = 5,        // no such device
    NotInit = 6,       // the output or input device is not open
    Start = 7,         // the stream cannot start
    Format = 8,        // unsupported sample format, rate or channel count
    Handle = 9,        // the stream or file is not open
    NotAvailable = 10, // the operation does not apply to this kind of stream
    Full = 11,         // the queue of a push stream is full
    Memory = 12,       // out of memory or another resource
    Encoder = 13,      // the encoder failed or refused its arguments
    Write = 14,        // writing the output failed
};

// The code of the calling thread's last failure (Ok after a success that clears it).
int getLastErrorCode();
void setLastError(AudioError error);

} // namespace platform::audio
