#pragma once

// One file embedded in the binary by the build (cmake/EmbedFiles.cmake).

namespace brevina
{
struct EmbeddedResource
{
    const char* fileName;
    const unsigned char* data; // followed by a zero byte
    int size;
};
} // namespace brevina
