/*
 * Builds file error messages and gives the part of a path after its last slash.
 */
#include "file_message.h"

namespace vantor {

std::string fileMessage(const std::string &line, const std::string &path)
{
    return line + "\n" + path;
}

std::string fileName(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vantor
