#include "report/report_columns.h"

namespace korvant {

namespace {

const ReportColumn kColumns[] = {
    {1, 1},     // Program
    {29, 2},    // Type
    {50, 3},    // Disk #
    {59, 4},    // Location
    {86, 8},    // Commercial
    {90, 9},    // Public Domain
    {95, 10},   // Manual
    {100, 11},  // Protected
    {107, 12},  // Opinion: Outstanding
    {111, 13},  // Opinion: Very Good
    {115, 14},  // Opinion: Good
    {119, 15},  // Opinion: Fair
    {123, 16},  // Opinion: Poor
};

// The words over the mark columns start a column early where they are three
// letters wide, so that the mark stands under their middle letter.
const HeadingWord kHeadings[] = {
    {1, "Program "},  {29, "Type "}, {50, "Disk# "}, {59, "Location "}, {85, "COM "}, {90, "PD "}, {94, "MAN "},
    {99, "PRO-----"}, {107, "OS "},  {111, "VG "},   {115, "G "},       {119, "F "},  {123, "P "},
};

}  // namespace

std::span<const ReportColumn> ReportLineColumns() { return kColumns; }
std::span<const HeadingWord> HeadingWords() { return kHeadings; }

}  // namespace korvant
