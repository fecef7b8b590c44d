// What kind of save a Change makes: the record handed over by the match
// display is replaced in place (same Program) or moved under the new key;
// never added beside the old one. Each case is checked against the same
// storage operation applied to a copy of the files, byte for byte.
#include <gtest/gtest.h>

#include <memory>

#include "entry/entry_test_support.h"
#include "storage/catalogue.h"

namespace korvant::testing {
namespace {

const std::string kFileNames[] = {kDataFileName, kIndexFileName, kMapFileName};

class ChangeStore : public EntryTest {
 protected:
  // Two records under ABC and one under DEF; the Get of ABC goes on to the
  // second ABC (record 3) and takes Change there.
  void ChangeSecondABC() {
    StartAtMainMenu();
    AddRecords({{{1, "ABC"}, {2, "first"}}, {{1, "DEF"}}, {{1, "ABC"}, {2, "second"}, {6, "7"}}});
    for (const std::string& name : kFileNames) before.SetBytes(name, files.Bytes(name));
    Get("ABC");
    Lines({"", "c"});
    ASSERT_EQ("Press backspace key to back up (or in Program field to abort):", Status()) << Dump();
  }
  // The rest of the change: `program` (empty keeps it), then "Games" in
  // Type, with a Ctrl-T statistics display in the middle of the entry, and
  // Enter in the other fields.
  void FinishChange(std::string_view program) {
    Line(program);
    Type("Ga");
    Key(keys::kCtrlT);
    Key(" ");  // the statistics display's key
    Line("mes");
    for (int i = 0; i < 15; ++i) Key(keys::kEnter);
    RunUntilWaiting();
    ASSERT_TRUE(AtMenu()) << Dump();
  }
  // The files as `store` leaves a copy of the files from before the Get.
  void ExpectFilesAsAfter(void (*store)(Catalogue&, RecordBuffer&)) {
    const FieldTable table = FieldTable::BuiltIn();
    std::unique_ptr<Catalogue> catalogue;
    ASSERT_TRUE(Catalogue::Open(before, table, catalogue).status.ok());
    RecordBuffer buffer(table);
    store(*catalogue, buffer);
    catalogue.reset();
    for (const std::string& name : kFileNames) EXPECT_EQ(before.Bytes(name), files.Bytes(name)) << name;
  }

  MemoryFiles before;
};

TEST_F(ChangeStore, SameProgramRewritesTheRecordInHand) {
  ChangeSecondABC();
  FinishChange("");
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "first"}}), Record(1));
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "Games"}, {6, "  7.00"}}), Record(3));
  EXPECT_EQ(3, RecordCount());
  ExpectFilesAsAfter([](Catalogue& catalogue, RecordBuffer& buffer) {
    buffer.SetSlotView(1, RecordImage({{1, "ABC"}, {2, "Games"}, {6, "  7.00"}}));
    ASSERT_EQ(IndexStatus::kOk, catalogue.Rewrite(3, buffer).status);
  });
}

TEST_F(ChangeStore, NewProgramMovesTheRecordInHandUnderTheNewKey) {
  ChangeSecondABC();
  FinishChange("XYZ");
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "first"}}), Record(1));
  EXPECT_EQ(std::string(kRecordLength, '\0'), Record(3));
  EXPECT_EQ(RecordImage({{1, "XYZ"}, {2, "Games"}, {6, "  7.00"}}), Record(4));
  EXPECT_EQ(3, MapLive());
  ExpectFilesAsAfter([](Catalogue& catalogue, RecordBuffer& buffer) {
    buffer.SetSlotView(1, RecordImage({{1, "XYZ"}, {2, "Games"}, {6, "  7.00"}}));
    ASSERT_EQ(IndexStatus::kOk, catalogue.ChangeKey(KeyValue("ABC"), 3, KeyValue("XYZ"), buffer).status);
  });
  // The first ABC is still found under its key, the moved one under XYZ.
  Get("ABC");
  EXPECT_EQ("first", TrimRight(Text(3, 42, 18))) << Dump();
}

}  // namespace
}  // namespace korvant::testing
