// The art of the logo bank, one constant table per filled slot: 50 row texts of exactly 80
// characters each, top row first, full stops as the background. Slot 3 has no art. Slot 9
// alone holds spaces: a window in columns 5-34 of rows 1-45 for what lies beneath to show.
#pragma once

#include "screen/AsciiEngine.h"

extern const char* const kLogoArt0[AsciiEngine::kLogoRows];
extern const char* const kLogoArt1[AsciiEngine::kLogoRows];
extern const char* const kLogoArt2[AsciiEngine::kLogoRows];
extern const char* const kLogoArt4[AsciiEngine::kLogoRows];
extern const char* const kLogoArt5[AsciiEngine::kLogoRows];
extern const char* const kLogoArt6[AsciiEngine::kLogoRows];
extern const char* const kLogoArt7[AsciiEngine::kLogoRows];
extern const char* const kLogoArt8[AsciiEngine::kLogoRows];
extern const char* const kLogoArt9[AsciiEngine::kLogoRows];
