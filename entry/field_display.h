// How a field looks on the form in the data-entry program: its colour (a
// text colour on black, the same in the form entry and the match display)
// and how its text is shown there; the Amount as "###.##" unless it holds
// the overflow marker, which shows as it is (six diamonds).
#pragma once


namespace korvant {

// The entry colour of field 1..17 (always on colour 0).
int FieldColour(int field);  // DataEntry::ShowField draws with it

}  // namespace korvant
