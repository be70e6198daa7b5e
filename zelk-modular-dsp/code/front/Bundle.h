#pragma once

// Paths under the engine's storage folders.

#include <string>

namespace zelk
{
class Sugar;

// The name unchanged when it is empty or begins with "/", else "/" + name.
std::string normName(const std::string& name);

namespace Bundle
{
// paths[2] + "app" + normName(name)
std::string appPath(const Sugar& sugar, const std::string& name);
// Removes the file; "." and ".." are left alone and errors are ignored.
void deleteFile(const std::string& path);
} // namespace Bundle
} // namespace zelk
