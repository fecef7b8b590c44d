// The decimal reading of a sort field's text, as the report program reads
// numbers when it compares them: blanks are skipped anywhere, then an
// optional sign, digits, an optional point with digits and an optional
// exponent (E or D, either case, optional sign, digits). Reading stops at
// the first character that cannot continue the number; a text without a
// number (the overflow marker of character 4, for one) reads as 0.
#pragma once

#include <string_view>

namespace korvant {

// Never fails: values too large for a double read as plus or minus
// infinity, values too small as 0.
double ReadDecimal(std::string_view text);

}  // namespace korvant
