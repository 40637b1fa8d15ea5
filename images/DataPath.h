// Where the show's pictures, textures and music are read from: "data" under the working
// directory unless --data names another folder. Paths are joined, never taken from file content.
#pragma once

#include <string>

void setDataDir(const std::string& dir);
const std::string& dataDir();
// dataDir() + "/" + name.
std::string dataPath(const std::string& name);
