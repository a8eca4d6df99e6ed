// The debug screen's memory layout, read order, values and marked line, for both families.
#include <gtest/gtest.h>

#include "velbric/debugcore/debug_view.h"

namespace velbric::debug {
namespace {

TEST(DebugView, ReadOrderByFamily) {
  const std::vector<Variable> vars{{u"A", 64, 2}, {u"B", 65, 3}, {u"C", 67, 2}};
  // Family 2: values at VarPOS + 256 from 320; the last byte is C at 323.
  EXPECT_EQ(RamReadOrder(vars, 2), (std::vector<uint16_t>{3326, 3327, 320, 321, 322, 323}));
  // Family 1: values at VarPOS - 16 from 48.
  EXPECT_EQ(RamReadOrder(vars, 1), (std::vector<uint16_t>{38, 39, 48, 49, 50, 51}));
  // The last variable 16-bit: both its bytes are read.
  EXPECT_EQ(RamReadOrder({{u"W", 64, 3}}, 2), (std::vector<uint16_t>{3326, 3327, 320, 321}));
  // No variables: the program counter only.
  EXPECT_EQ(RamReadOrder({}, 1), (std::vector<uint16_t>{38, 39}));
}

TEST(DebugView, ValuesAndProgramCounter) {
  RamImage ram;
  ram.set(320, 0x34);
  ram.set(321, 0x12);
  ram.set(3326, 0x22);
  ram.set(3327, 0x01);
  const Variable w{u"W", 64, 3}, b{u"B", 65, 2};
  EXPECT_EQ(VariableValue(ram, w, 2), 4660);
  EXPECT_EQ(Hex(VariableValue(ram, w, 2)), "1234");
  EXPECT_EQ(VariableValue(ram, b, 2), 0x12);
  EXPECT_EQ(ProgramCounter(ram, 2), 0x122);
  ram.set(38, 200);
  ram.set(39, 0);
  EXPECT_EQ(ProgramCounter(ram, 1), 200);
  // Addresses far beyond the usual memory are held as well.
  const Variable far{u"F", 4000, 3};
  ram.set(4256, 1);
  ram.set(4257, 2);
  EXPECT_EQ(VariableValue(ram, far, 2), 513);
}

TEST(DebugView, MarkedLine) {
  // Line 1 comment (no code, starts where line 2 starts), line 2 statement, line 3 statement.
  const std::vector<int32_t> pos{0, 16, 16, 20, 25};
  EXPECT_EQ(MarkedLine(pos, 4, 10), 1);   // below line 1's start
  EXPECT_EQ(MarkedLine(pos, 4, 16), 2);   // the statement, not the comment
  EXPECT_EQ(MarkedLine(pos, 4, 19), 2);
  EXPECT_EQ(MarkedLine(pos, 4, 20), 3);
  EXPECT_EQ(MarkedLine(pos, 4, 999), 4);
  EXPECT_EQ(MarkedLine(pos, 9, 999), 4);  // a line count beyond the table is bounded
}

TEST(DebugView, ListingTextAndNumbers) {
  const std::u16string src = u"A = 1\r\n\tB = 2\r\n";
  EXPECT_EQ(ListingText(src, 1, 5), u"A = 1");
  EXPECT_EQ(ListingText(src, 8, 6), u"    B = 2");
  EXPECT_EQ(ListingText(src, 40, 6), u"");
  EXPECT_EQ(ListingText(src, 14, 60), u"\r\n");
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Padded("12345", 4), "2345");
  EXPECT_EQ(Padded("7", 3), "007");
}

}  // namespace
}  // namespace velbric::debug
