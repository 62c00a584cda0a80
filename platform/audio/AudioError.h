#pragma once

// Error codes of the audio layer. Each thread keeps the code of its last failed call, which
// callers append to their messages ("Code = %d").
namespace platform::audio {

enum class AudioError : int {
    Ok = 0,
    Memory = 1,        // out of memory or another resource
    FileOpen = 2,      // the file cannot be opened
    Driver = 3,        // no sound server or the device refused the stream
    NotInit = 8,       // the output or input device is not initialised
    Start = 9,         // the stream cannot start
    Format = 6,        // unsupported sample format or rate
    Position = 7,      // invalid position
    Handle = 5,        // no such stream
    FileFormat = 41,   // the file's format is not recognised
    Codec = 44,        // the file's codec cannot be decoded
    Device = 23,       // no such device
    NotAvailable = 37, // the operation is not available on this stream
    Full = 14,         // the queue of a push stream is full
    Ended = 45,        // the stream has ended
    Encoder = 48,      // the encoder failed or refused its arguments
    Write = 49,        // writing the output failed
    Unknown = -1,
};

// The code of the calling thread's last failure (Ok after a success that clears it).
int getLastErrorCode();
void setLastError(AudioError error);

} // namespace platform::audio
