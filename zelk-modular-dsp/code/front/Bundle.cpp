/*
 * Joins names onto the engine's third storage folder to form file paths, and removes files without
 * reporting whether the removal worked.
 */
#include "front/Bundle.h"

#include "front/Sugar.h"

#include <cstdio>

namespace zelk
{
std::string normName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return name;
    return "/" + name;
}

std::string Bundle::appPath(const Sugar& sugar, const std::string& name)
{
    return sugar.paths[2] + "app" + normName(name);
}

void Bundle::deleteFile(const std::string& path)
{
    if (path == "." || path == "..")
        return;
    std::remove(path.c_str());
}
} // namespace zelk
