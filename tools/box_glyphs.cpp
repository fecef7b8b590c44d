/*
 * Looks up the arms of a line-drawing character in a constant table indexed by its code, so the
 * order of the rows is what ties each shape to its character.
 */
#include "tools/box_glyphs.h"

namespace korvant::tools {
namespace {

constexpr Arm N = Arm::kNone, S = Arm::kSingle, D = Arm::kDouble;

// Up, down, left, right for 179 to 218, in code order.
constexpr BoxArms kArms[] = {
    {S, S, N, N},  // 179 │
    {S, S, S, N},  // 180 ┤
    {S, S, D, N},  // 181 ╡
    {D, D, S, N},  // 182 ╢
    {N, D, S, N},  // 183 ╖
    {N, S, D, N},  // 184 ╕
    {D, D, D, N},  // 185 ╣
    {D, D, N, N},  // 186 ║
    {N, D, D, N},  // 187 ╗
    {D, N, D, N},  // 188 ╝
    {D, N, S, N},  // 189 ╜
    {S, N, D, N},  // 190 ╛
    {N, S, S, N},  // 191 ┐
    {S, N, N, S},  // 192 └
    {S, N, S, S},  // 193 ┴
    {N, S, S, S},  // 194 ┬
    {S, S, N, S},  // 195 ├
    {N, N, S, S},  // 196 ─
    {S, S, S, S},  // 197 ┼
    {S, S, N, D},  // 198 ╞
    {D, D, N, S},  // 199 ╟
    {D, N, N, D},  // 200 ╚
    {N, D, N, D},  // 201 ╔
    {D, N, D, D},  // 202 ╩
    {N, D, D, D},  // 203 ╦
    {D, D, N, D},  // 204 ╠
    {N, N, D, D},  // 205 ═
    {D, D, D, D},  // 206 ╬
    {S, N, D, D},  // 207 ╧
    {D, N, S, S},  // 208 ╨
    {N, S, D, D},  // 209 ╤
    {N, D, S, S},  // 210 ╥
    {D, N, N, S},  // 211 ╙
    {S, N, N, D},  // 212 ╘
    {N, S, N, D},  // 213 ╒
    {N, D, N, S},  // 214 ╓
    {D, D, S, S},  // 215 ╫
    {S, S, D, D},  // 216 ╪
    {S, N, S, N},  // 217 ┘
    {N, S, N, S},  // 218 ┌
};

constexpr uint8_t kFirst = 179;
// 218 - 179 + 1 = 40 rows: a row left out or added stops the build, but two rows swapped still
// compile.
static_assert(sizeof(kArms) / sizeof(kArms[0]) == 218 - kFirst + 1);

}  // namespace

std::optional<BoxArms> BoxArmsOf(uint8_t code) {
  // Must come before the subtraction: 178 would give index -1 and 219 index 40, one past the end.
  if (code < kFirst || code > 218) return std::nullopt;
  // For example, 196 gives index 17, the row with single arms left and right only.
  return kArms[code - kFirst];
}

}  // namespace korvant::tools
