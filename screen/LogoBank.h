// The logo bank's art by slot, readable without a screen: ten slots of 50 rows by 80
// characters, full stops as the background; slot 3 has none. The screen's bank points at
// these same texts, and the art export writes them out.
#pragma once

// The 50 row texts of slot, or nullptr for the empty slot and for a slot outside 0-9.
const char* const* logoArt(int slot);
