// The memo source's text model: updates and notifications, the lines adapter, positions, undo, caret and editing
// commands, tabs and indentation, bookmarks, line states and collapsing.
#include "codeeditor/Dcstring.h"

#include "platform/classes/TypInfo.h"
#include "tests/codeeditor/MemoFixture.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

using namespace Dcstring;

Z_IMPLEMENT_CLASS(TMemoListener, TComponent)

namespace {
// Joins the names of the states in the set in enum order, such as "Position,Undo". Names is
// indexed by the enum value, so it needs an entry for each state up to msReadOnlyChanged, in the
// same order.
std::string StateText(TMemoStates S) {
  static const char* Names[] = {"Position", "Edited", "Undo",    "Block",      "Ins",    "Count",
                                "Modified", "Found",  "ObjName", "Invalidate", "Parser", "ReadOnly"};
  std::string R;
  for (int I = 0; I <= msReadOnlyChanged; ++I) {
    if (S.Contains(static_cast<TMemoState>(I))) {
      R += (R.empty() ? "" : ",") + std::string(Names[I]);
    }
  }
  return R;
}
}  // namespace

// ---- updates and notifications ----

TEST_F(MemoTest, NestedUpdatesNotifyOnceWithTheUnionAndAnEmptyUpdateNotNotifying) {
  Load("a\nb\nc\nd\ne");
  TMemoListener L;
  M->RegisterNotifier(L.Method(), false);
  M->BeginUpdate(Reason::Insert);
  M->BeginUpdate(Reason::Insert);
  M->UpdateChanged(3, 3);
  M->EndUpdate();
  EXPECT_TRUE(L.Calls.empty());
  M->UpdateChanged(1, 1);
  M->EndUpdate();
  ASSERT_EQ(L.Calls.size(), 1u);
  EXPECT_EQ(L.Calls[0].First, 1);
  EXPECT_EQ(L.Calls[0].Last, 3);
  EXPECT_TRUE(L.Calls[0].State.Contains(msEdited));
  EXPECT_TRUE(M->Modified());

  L.Calls.clear();
  // A pair with no change between its calls stays silent, whatever its reason, and must bring the
  // count back to 0.
  M->BeginUpdate(Reason::Navigate);
  M->EndUpdate();
  EXPECT_TRUE(L.Calls.empty());
  EXPECT_EQ(M->UpdateCount(), 0);
}

TEST_F(MemoTest, RegisteringANotifierSendsTheFullStateSet) {
  Load("a");
  TMemoListener L;
  // The second argument asks for an immediate call, which lets a new listener set itself up from
  // the current state.
  M->RegisterNotifier(L.Method(), true);
  ASSERT_EQ(L.Calls.size(), 1u);
  EXPECT_EQ(StateText(L.Calls[0].State), "Position,Undo,Block,Ins,Count,Modified,ObjName,Parser");
  EXPECT_EQ(L.Calls[0].First, 0);
  // Registering the same method again adds no second entry: the next change raises the count from
  // 1 to 2, not to 3.
  M->RegisterNotifier(L.Method(), false);  // held once
  M->SetReadOnly(true);
  EXPECT_EQ(L.Calls.size(), 2u);
  EXPECT_EQ(StateText(L.Calls[1].State), "ReadOnly");
  M->UnregisterNotifier(L.Method());
  M->SetReadOnly(false);
  EXPECT_EQ(L.Calls.size(), 2u);
}

TEST_F(MemoTest, AListenerThatGoesIsForgottenAndHearsWhenTheSourceGoes) {
  auto* L = new TMemoListener();
  M->RegisterNotifier(L->Method(), false);
  // The source still held the listener's method here, so the deletion itself has to withdraw it
  // before the next edit notifies.
  delete L;
  Type("x");  // would call the freed listener
  EXPECT_EQ(Text(), "x");
}

TEST_F(MemoTest, PropertyLimits) {
  struct TCase {
    const char* Name;
    Integer Set;
    Integer Expected;
    bool Spaces;
  };
  // The two setters treat bad values differently: blank counts of 0 and 11 leave 8 in force, while
  // an indent is clamped to the nearer end of 0 to 9999.
  for (const TCase& C : {TCase{"spaces 0", 0, 8, true}, TCase{"spaces 11", 11, 8, true}, TCase{"spaces 4", 4, 4, true},
                         TCase{"indent -3", -3, 0, false}, TCase{"indent huge", 1000000000, 9999, false}}) {
    if (C.Spaces) {
      M->SetSpacesInTab(C.Set);
      EXPECT_EQ(M->SpacesInTab(), C.Expected) << C.Name;
    } else {
      M->SetBlockIndent(C.Set);
      EXPECT_EQ(M->BlockIndent(), C.Expected) << C.Name;
    }
  }
  M->SetUndoLimit(-1);
  EXPECT_EQ(M->UndoLimit(), 0);
  EXPECT_EQ(M->Options(), DefaultStringsOptions);
  EXPECT_EQ(M->TabStops(), "9,17");
  EXPECT_EQ(M->TemplatesType(), "None");
  EXPECT_EQ(M->BlockOption(), bkBoth);
}

TEST_F(MemoTest, TabCharacterAndSmartTabExcludeEachOther) {
  TStringsOptions O = M->Options();
  O.Include(soUseTabCharacter);
  M->SetOptions(O);
  EXPECT_TRUE(M->Options().Contains(soUseTabCharacter));
  EXPECT_FALSE(M->Options().Contains(soSmartTab));
  // The set is read again because SetOptions changed it. It is then handed over with both options
  // in it, and the one newly added wins.
  O = M->Options();
  O.Include(soSmartTab);
  M->SetOptions(O);
  EXPECT_TRUE(M->Options().Contains(soSmartTab));
  EXPECT_FALSE(M->Options().Contains(soUseTabCharacter));
}

// ---- the lines adapter ----

TEST_F(MemoTest, InsertingALineThroughLinesShiftsCaretAndSelectionAndClearsUndo) {
  Load("zero\none\ntwo\nthree");
  M->JumpTo(2, 2);
  Type("X");
  M->SetSelection(stStreamSel, 1, 1, 2, 3);
  M->JumpTo(3, 2);
  ASSERT_TRUE(M->UndoAvailable());
  // The new line lands above both the caret and the selection, so each line number grows by one
  // and the columns stay. The undo list is dropped along with it.
  M->Lines()->Insert(1, "new");
  EXPECT_EQ(Text(), "zero\nnew\none\ntwXo\nthree");
  // Only the tail of the dump from "caret" on is compared, which leaves the rest of its format
  // free to change.
  EXPECT_EQ(M->DebugDump().substr(M->DebugDump().find("caret")), "caret 3,3 stream 1,2-2,4");
  EXPECT_FALSE(M->UndoAvailable());
  M->Lines()->Delete(1);
  EXPECT_EQ(M->DebugDump().substr(M->DebugDump().find("caret")), "caret 3,2 stream 1,1-2,3");
  M->Lines()->SetStrings(0, "a\tb");
  EXPECT_EQ(M->GetRaw(0), "a        b");  // SpacesInTab blanks
}

TEST_F(MemoTest, LinesReadExpandsTabsAndTextKeepsThem) {
  TStringsOptions O = M->Options();
  O.Include(soUseTabCharacter);
  M->SetOptions(O);
  Load("a\tb\nc");
  // Reading a line expands the tab from column 1 to the stop at column 9, hence eight blanks. Text
  // gives the stored characters and puts no break after the last line.
  EXPECT_EQ(M->Lines()->Strings(0), "a        b");
  EXPECT_EQ(M->Lines()->Text(), "a\tb\r\nc");
}

TEST_F(MemoTest, SavingThroughLinesEndsPerOutFormat) {
  struct TCase {
    const char* Name;
    TOutFormatType Format;
    const char* Expected;
  };
  Load("one\ntwo");
  // Unix and Mac output ends the last line with a break too, while the Windows format leaves it
  // off.
  for (const TCase& C : {TCase{"unix", ofUnix, "one\ntwo\n"}, TCase{"mac", ofMac, "one\rtwo\r"},
                         TCase{"windows", ofWindows, "one\r\ntwo"}}) {
    M->OutFormat = C.Format;
    TStringStream S("");
    M->Lines()->SaveToStream(&S);
    EXPECT_EQ(S.DataString(), C.Expected) << C.Name;
  }
  M->OutFormat = ofWindows;
  TStringsOptions O = M->Options();
  // With this option, saving from the source itself leaves out read-only lines, so "one" is
  // missing. The last line here does get its CR LF, unlike the Windows case through Lines.
  O.Include(soExcludeReadOnlyLines);
  M->SetOptions(O);
  M->SetLineReadOnly(0, true);
  TStringStream S("");
  M->SaveToStream(&S);
  EXPECT_EQ(S.DataString(), "two\r\n");
}

TEST_F(MemoTest, LinesClearUnderBlockOptionNoneAndClearCommand) {
  Load("abc\ndef");
  M->SetBlockOption(bkNone);
  M->Clear();
  EXPECT_EQ(M->GetStrCount(), 0);  // removes the text whatever the block option
  M->SetBlockOption(bkBoth);
  Load("abc\ndef");
  M->Clear();
  EXPECT_EQ(M->GetStrCount(), 0);
  // Clear with blocks enabled is a recorded edit, so one Undo brings back both lines.
  M->Undo();
  EXPECT_EQ(Text(), "abc\ndef");
}

TEST_F(MemoTest, MemoSourceByNameIgnoresCase) {
  M->ChangeObjectName("/tmp/Some File.PAS");
  EXPECT_EQ(MemoSourceByName("/TMP/some file.pas"), M.get());
  EXPECT_EQ(MemoSourceByName("other"), nullptr);
  // The short name drops the folder and the extension but keeps the case that was given.
  EXPECT_EQ(M->GetShortObjectName(), "Some File");
}

// ---- positions ----

TEST_F(MemoTest, ColumnBlockKeepsItsCoordinatesAndStreamBlockMoves) {
  TStringsOptions O = M->Options();
  // Persistent blocks let the selection outlive typing elsewhere, which the comparison of its
  // coordinates needs.
  O.Include(soPersistentBlocks);
  M->SetOptions(O);
  Load("abcdefgh\nabcdefgh");
  M->SetSelection(stBlockSel, 4, 0, 6, 1);
  M->JumpTo(1, 0);
  Type("XY");
  EXPECT_EQ(M->GetSelectionRect(), (TRect{4, 0, 6, 1}));
  M->SetSelection(stStreamSel, 4, 0, 6, 1);
  M->JumpTo(1, 0);
  Type("XY");
  EXPECT_EQ(M->GetSelectionRect(), (TRect{6, 0, 6, 1}));
}

TEST_F(MemoTest, BreakingALineMovesABlockEndAfterTheCaretToTheNewLine) {
  Load("abcdefgh");
  M->SetSelection(stStreamSel, 1, 0, 6, 0);
  M->JumpTo(4, 0);
  // The break at column 4 carries the block's end from column 6 to column 6 - 4 = 2 of the new
  // line, while the start at column 1 lies before it and stays. Joining reverses this.
  M->BreakLine();
  EXPECT_EQ(M->GetSelectionRect(), (TRect{1, 0, 2, 1}));
  M->JoinLines();
  EXPECT_EQ(M->GetSelectionRect(), (TRect{1, 0, 6, 0}));
}

// ---- undo ----

TEST_F(MemoTest, GroupedUndoOfTypingAndTheNavigateRecordThatStopsIt) {
  Load("");
  // The three typed characters form one undo group, so a single Undo removes all of them.
  Type("abc");
  M->Undo();
  EXPECT_EQ(Text(), "");
  M->Redo();
  EXPECT_EQ(Text(), "abc");

  TStringsOptions O = M->Options();
  O.Exclude(soGroupUndo);
  M->SetOptions(O);
  // Without grouping the new character is a step of its own, and the earlier "abc" survives the
  // Undo.
  Type("d");
  M->Undo();
  EXPECT_EQ(Text(), "abc");

  M->SetOptions(DefaultStringsOptions);
  Load("");
  Type("ab");
  // Left and right bring the caret back to column 2, yet the moves are recorded between the edits
  // and end the group. Undo therefore takes only "c".
  M->CursorLeft();
  M->CursorRight();
  Type("c");
  M->Undo();
  EXPECT_EQ(Text(), "ab");
  EXPECT_EQ(Caret(), (TPoint{2, 0}));
}

TEST_F(MemoTest, EditsAndMovesAfterAnUndoClearTheRedoList) {
  Load("");
  Type("ab");
  M->Undo();
  EXPECT_TRUE(M->RedoAvailable());
  Type("x");
  EXPECT_FALSE(M->RedoAvailable());
  M->Undo();
  EXPECT_TRUE(M->RedoAvailable());
  Load("abc");
  Type("z");
  M->Undo();
  // A caret move is recorded like an edit, so it too makes the undone step impossible to redo.
  M->CursorRight();
  EXPECT_FALSE(M->RedoAvailable());
}

TEST_F(MemoTest, UndoOfADeletionReinsertsAndLeavesTheCaretBefore) {
  Load("hello world");
  M->JumpTo(5, 0);
  // Six characters from column 5 are " world". After the Undo the caret stands in front of the
  // restored text, not behind it.
  M->DeleteRight(6);
  EXPECT_EQ(Text(), "hello");
  M->Undo();
  EXPECT_EQ(Text(), "hello world");
  EXPECT_EQ(Caret(), (TPoint{5, 0}));
}

TEST_F(MemoTest, ModifiedFollowsTheSavedPointAndIsForcedPastIt) {
  Load("");
  M->SetModified(false);
  Type("a");
  EXPECT_TRUE(M->Modified());
  M->Undo();
  EXPECT_FALSE(M->Modified());
  M->Redo();
  EXPECT_TRUE(M->Modified());
  // The saved point now lies after the "a". Undoing goes back past it, and from then on the flag
  // is forced: even the Redo that restores the saved text leaves the source modified.
  M->SetModified(false);
  M->Undo();  // past the saved point
  EXPECT_TRUE(M->Modified());
  M->Redo();
  EXPECT_TRUE(M->Modified());
  EXPECT_TRUE(M->ForcedModified());
}

TEST_F(MemoTest, UndoLimitLetsTheListGrowBy100BeforeTheCut) {
  Load("");
  M->SetUndoLimit(10);
  TStringsOptions O = M->Options();
  // Grouping has to be off so that each insertion adds a record of its own and the list can
  // outgrow the limit.
  O.Exclude(soGroupUndo);
  M->SetOptions(O);
  Integer Max = 0;
  for (int I = 0; I < 150; ++I) {
    (void)M->Insert("x");
    Max = std::max(Max, M->CurrentUndoList()->Count());
  }
  // The peak is the limit of 10, the allowance of 100 and one more record. 150 insertions are
  // enough to pass that point and see the list cut.
  EXPECT_EQ(Max, 111);
  EXPECT_LE(M->CurrentUndoList()->Count(), 111);
  // Turning undo off also makes the steps already recorded unavailable, and later insertions do
  // not bring it back.
  M->SetAllowUndo(false);
  EXPECT_FALSE(M->UndoAvailable());
  (void)M->Insert("y");
  EXPECT_FALSE(M->UndoAvailable());
}

// ---- caret and editing ----

TEST_F(MemoTest, NavigationLimits) {
  Load("abcd\nxy");
  M->JumpTo(2, 0);
  // Navigate takes the line step first and the column step second; going five columns left from
  // column 2 stops at 0.
  M->Navigate(0, -5);
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
  M->JumpTo(0, 1);
  // The caret is on the last line, so moving down does nothing until the option below allows lines
  // past the end of the file.
  M->CursorDown();
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
  TStringsOptions O = M->Options();
  O.Include(soBeyondFileEnd);
  M->SetOptions(O);
  M->CursorDown();
  EXPECT_EQ(Caret(), (TPoint{0, 2}));
  O.Exclude(soBeyondFileEnd);
  O.Include(soLimitEOL);
  M->SetOptions(O);
  EXPECT_EQ(Caret(), (TPoint{2, 1}));  // back to the end of the text
  M->JumpTo(4, 0);
  // With the caret limited to the line end, a step right from the end of "abcd" wraps to the start
  // of the next line.
  M->CursorRight();
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
}

TEST_F(MemoTest, TypingBeyondTheLineEndPadsWithBlanks) {
  Load("abcd");
  // The jump alone leaves the text unchanged. Typing fills the gap first: four characters, six
  // blanks, then "x" at column 10.
  M->JumpTo(10, 0);
  Type("x");
  EXPECT_EQ(Text(), "abcd      x");
}

TEST_F(MemoTest, TrailingBlanksGoWhenTheCaretLeavesTheLineWithoutAnUndoStep) {
  Load("ab\ncd");
  M->JumpTo(2, 0);
  Type("  ");
  // Counted after the blanks are typed, so the difference shows what leaving the line records: one
  // entry for the move and none for the trimming.
  const Integer Records = M->CurrentUndoList()->Count();
  M->CursorDown();
  EXPECT_EQ(M->GetRaw(0), "ab");
  EXPECT_EQ(M->CurrentUndoList()->Count(), Records + 1);  // the move only
  M->KeepTrailingBlanks = true;
  M->JumpTo(2, 0);
  Type("  ");
  M->CursorDown();
  EXPECT_EQ(M->GetRaw(0), "ab  ");
}

TEST_F(MemoTest, DeleteCharRightAndLeftAtLineEnds) {
  Load("ab\ncd");
  M->JumpTo(2, 0);
  // At a line end the following break is deleted and the lines join. At the end of the last line,
  // and to the left at the very start, nothing is left to delete and the text stays.
  M->DeleteCharRight();
  EXPECT_EQ(Text(), "abcd");
  M->JumpTo(4, 0);
  M->DeleteCharRight();
  EXPECT_EQ(Text(), "abcd");
  M->JumpTo(0, 0);
  M->DeleteCharLeft();
  EXPECT_EQ(Text(), "abcd");
  M->JumpTo(2, 0);
  M->DeleteCharLeft();
  EXPECT_EQ(Text(), "acd");
  EXPECT_EQ(Caret(), (TPoint{1, 0}));
}

TEST_F(MemoTest, BackUnindentGoesToTheWordOfTheLineAbove) {
  Load("    ab c\n        x");
  M->JumpTo(8, 1);
  // In the line above, words start at columns 4 and 7. The nearest one left of the caret at column
  // 8 is 7, so a single blank goes.
  M->DeleteCharLeft();
  EXPECT_EQ(M->GetRaw(1), "       x");
  EXPECT_EQ(Caret(), (TPoint{7, 1}));
  // Indentation stored as a tab (9 columns), with tab characters on and off: the text still goes to column 7.
  for (bool Tabs : {true, false}) {
    TStringsOptions O = M->Options();
    O.Include(soUseTabCharacter);
    M->SetOptions(O);
    // The tab is loaded while tab characters are allowed, so it is stored as a tab; the option is
    // switched off afterwards for the second round.
    Load("    ab c\n\tx");
    if (!Tabs) {
      O.Exclude(soUseTabCharacter);
      M->SetOptions(O);
    }
    M->JumpTo(9, 1);
    M->DeleteCharLeft();
    // The displayed text is compared because the nine columns of the tab have to become seven. The
    // Undo must then restore the tab itself, whichever way the option stands.
    EXPECT_EQ(M->GetDisplay(1), "       x") << Tabs;
    EXPECT_EQ(Caret(), (TPoint{7, 1})) << Tabs;
    M->Undo();
    EXPECT_EQ(M->GetRaw(1), "\tx") << Tabs;
  }
}

TEST_F(MemoTest, EnterKeepsIndentationAndMovesALineDownWhole) {
  Load("    abc");
  M->JumpTo(0, 0);
  // At column 0 the whole line moves down with its own indentation, and no further blanks are
  // added in front of it.
  M->PressEnter();
  EXPECT_EQ(Text(), "\n    abc");
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
  M->JumpTo(7, 1);
  M->PressEnter();
  EXPECT_EQ(Text(), "\n    abc\n    ");
  EXPECT_EQ(Caret(), (TPoint{4, 2}));
  // The break and the four blanks of the new line's indentation are one step, so a single Undo
  // removes both.
  M->Undo();
  EXPECT_EQ(Text(), "\n    abc");
}

TEST_F(MemoTest, WordJumpsAndWords) {
  Load("alpha beta\ngamma");
  M->JumpTo(0, 0);
  M->JumpWordRight();
  EXPECT_EQ(Caret(), (TPoint{6, 0}));
  // No further word follows on this line, so the jump stops at its end, column 10, before the next
  // one crosses to the line below. Jumping left makes the same stop.
  M->JumpWordRight();
  EXPECT_EQ(Caret(), (TPoint{10, 0}));
  M->JumpWordRight();
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
  M->JumpTo(2, 1);
  M->JumpWordRight();  // the last word of the last line: to its end, and it stays
  EXPECT_EQ(Caret(), (TPoint{5, 1}));
  M->JumpWordRight();
  EXPECT_EQ(Caret(), (TPoint{5, 1}));
  M->JumpWordLeft();
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
  M->JumpWordLeft();
  EXPECT_EQ(Caret(), (TPoint{10, 0}));
  EXPECT_EQ(M->GetTextAt(7, 0), "beta");
  // Column 5 is the blank between the two words, which gives an empty string.
  EXPECT_EQ(M->CorrectTextAt(5, 0), "");
  EXPECT_EQ(M->GetFirstNonSpaceChar(1, 0), -1);
}

TEST_F(MemoTest, InsertGUIDFramesA38CharacterIdentifier) {
  Load("");
  M->InsertGUID();
  const std::string T = Text();
  // The 38 characters in braces plus "['" and "']" make 42. The first hyphen follows two framing
  // characters, the brace and eight digits, hence index 11.
  ASSERT_EQ(T.size(), 42u);
  EXPECT_EQ(T.substr(0, 3), "['{");
  EXPECT_EQ(T.substr(39), "}']");
  EXPECT_EQ(T[11], '-');
  EXPECT_EQ(Caret(), (TPoint{42, 0}));
}

// ---- tabs ----

TEST_F(MemoTest, TabStopsExpandAndRejectBadLists) {
  struct TCase {
    const char* Name;
    const char* Before;
    Integer Width;
  };
  // The tab reaches to the next stop of "9,17": from column 9 that is 17 - 9 = 8 blanks. Past the
  // list the last gap of 8 repeats, so column 20 goes to 25 and takes 5.
  for (const TCase& C : {TCase{"col 0", "", 9}, TCase{"col 8", "12345678", 1}, TCase{"col 9", "123456789", 8},
                         TCase{"col 20", "12345678901234567890", 5}}) {
    EXPECT_EQ(M->ExpandTabString(std::string(C.Before) + "\t").size() - std::string(C.Before).size(),
              static_cast<std::size_t>(C.Width))
        << C.Name;
  }
  // Stops are indexed from 0, so index 2 is the first one beyond "9,17", at 17 + 8 = 25. With the
  // single stop 4 the sequence is 4, 8, 12.
  EXPECT_EQ(M->GetVirtualTabStop(2), 25);
  M->SetTabStops("4");
  EXPECT_EQ(M->GetVirtualTabStop(2), 12);
  // An empty list is ignored without an exception and the former stops stay.
  M->SetTabStops("");
  EXPECT_EQ(M->TabStops(), "4");
  // Stops must rise strictly and start above 0; these are a repeat, a zero, a descending pair and
  // a value too large.
  for (const char* Bad : {"9,9", "0", "9,5", "10000"}) {
    EXPECT_THROW(
        {
          try {
            M->SetTabStops(Bad);
          } catch (Exception& E) {
            EXPECT_EQ(E.Message(), "Invalid Tab Rack");
            // Thrown on after the message is checked, because EXPECT_THROW has to see the
            // exception leave the block.
            throw;
          }
        },
        Exception)
        << Bad;
  }
  EXPECT_EQ(M->TabStops(), "4");
}

TEST_F(MemoTest, ColumnsAndStoredIndices) {
  // The tab fills columns 0 to 8, so column 5 falls inside it and maps to the stored index after
  // it.
  EXPECT_EQ(M->GetRealTabIndex("\tab", 5), 1);
  EXPECT_EQ(M->GetRealTabIndex("\tab", 0), 0);
  // The other direction: stored index 2 lies after the tab and "a", which is 9 + 1 = 10 columns.
  EXPECT_EQ(M->GetRelativeTabIndex("\tab", 2), 10);
  TStringsOptions O = M->Options();
  O.Include(soUseTabCharacter);
  M->SetOptions(O);
  Load("\tz");
  M->JumpTo(3, 0);
  // Typing inside the tab's width puts three blanks and the "x" before it and keeps the tab. It
  // now spans only columns 4 to 8, so "z" still shows at column 9.
  Type("x");
  EXPECT_EQ(M->GetRaw(0), "   x\tz");
  EXPECT_EQ(M->GetDisplay(0), "   x     z");
  O = M->Options();
  O.Include(soCursorAlwaysOnTabs);
  M->SetOptions(O);
  Load("\tz");
  M->JumpTo(0, 0);
  // The caret may not rest inside a tab: a target of column 5 goes on to 9, while a target of 4
  // falls back to 0.
  M->Navigate(0, 5);
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
  M->JumpTo(0, 0);
  M->Navigate(0, 4);
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
}

TEST_F(MemoTest, JustifyAndShiftTab) {
  // The missing width goes into the gap between the words: three characters need two more blanks
  // to reach five.
  EXPECT_EQ(TCustomMemoSource::ExpandString("a b", 5), "a   b");
  EXPECT_EQ(TCustomMemoSource::ExpandString("abcde", 5), "abcde");
  Load("x");
  M->JumpTo(12, 0);
  // Without a selection only the caret moves, to the stop before it: from 12 to 9, and from 5 to
  // the line start.
  M->PressShiftTab();
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
  M->JumpTo(5, 0);
  M->PressShiftTab();
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
  Load("a b\nabcde");
  // "a b" is spread to five columns, the width of "abcde", and afterwards nothing can be undone.
  M->JustifyText();
  EXPECT_EQ(Text(), "a   b\nabcde");
  EXPECT_FALSE(M->UndoAvailable());
}

TEST_F(MemoTest, TabIndentsTwoSelectedLinesAndInsertsOtherwise) {
  TStringsOptions O = M->Options();
  O.Exclude(soSmartTab);
  M->SetOptions(O);
  Load("ab\ncd\nef");
  M->JumpTo(1, 0);
  // With smart tabs off the stops decide: from column 1 to the stop at 9 are eight blanks.
  M->PressTab();
  EXPECT_EQ(M->GetRaw(0), "a        b");
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
  M->Undo();
  EXPECT_EQ(M->GetRaw(0), "ab");
  M->JumpTo(0, 0);
  // A selection reaching over two lines turns Tab into an indent of both by nine columns. The
  // third line is untouched, and Shift+Tab takes the same width off again.
  M->SetSelection(stStreamSel, 0, 0, 1, 1);
  M->PressTab();
  EXPECT_EQ(Text(), "         ab\n         cd\nef");
  M->PressShiftTab();
  EXPECT_EQ(Text(), "ab\ncd\nef");
}

// ---- bookmarks, states, collapsing ----

// The list's base destructor freed the bookmark records as plain position records (the sanitizers report the
// mismatched sizes).
TEST(MemoBookMarkList, FreesItsRecordsAsBookmarks) {
  auto* List = new TMemoBookMarkList;
  List->SetBookMark(TPoint{3, 1}, 2);
  List->SetBookMark(TPoint{0, 4}, 7);
  EXPECT_EQ(List->GetBookMarkForLine(4), 7);
  delete List;
}

TEST_F(MemoTest, BookmarksToggleMoveAndFollowEdits) {
  Load("line0\nline1\nline2\nabcdef");
  M->JumpTo(0, 1);
  M->ToggleBookMark1();
  // The argument is a line and the result the number of the bookmark there, with 0 for none.
  EXPECT_EQ(M->FGetBookmark(1), 1);
  M->ToggleBookMark1();
  EXPECT_EQ(M->FGetBookmark(1), 0);
  M->ToggleBookMark1();
  M->JumpTo(0, 2);
  M->ToggleBookMark1();  // moves it
  EXPECT_EQ(M->FGetBookmark(1), 0);
  EXPECT_EQ(M->FGetBookmark(2), 1);
  M->JumpTo(3, 3);
  // Bookmarks 10 and 7 may share a position; the edits further down follow number 7.
  M->SetBookmark(10);
  M->SetBookmark(7);
  M->JumpTo(0, 0);
  M->SetBookmark(2);
  // The next number is one above the highest in use, so gaps are not filled: with 10 gone, 7 is
  // the highest and gives 8 although 3 is free.
  EXPECT_EQ(M->NextBookmarkNumber(), 11);
  M->ClearBookmark(10);
  M->ClearBookmark(1);
  EXPECT_EQ(M->NextBookmarkNumber(), 8);
  // Three characters typed at column 1 push the bookmark from column 3 to 6. The break at column 5
  // then takes it to column 1 of the new line.
  M->JumpTo(1, 3);
  Type("xyz");
  TPoint P;
  ASSERT_TRUE(M->FindBookMark(7, P));
  EXPECT_EQ(P, (TPoint{6, 3}));
  M->JumpTo(5, 3);
  M->BreakLine();
  ASSERT_TRUE(M->FindBookMark(7, P));
  EXPECT_EQ(P, (TPoint{1, 4}));
  M->JumpTo(0, 4);
  M->SetBookmark(10);
  M->JumpTo(0, 0);
  // The command for key 0 goes to bookmark 10, as 0 already stands for no bookmark.
  M->GoToBookMark0();
  EXPECT_EQ(Caret(), (TPoint{0, 4}));
  EXPECT_FALSE(M->FindBookMark(5, P));
  // A failed search also overwrites the point, so the earlier position must not be expected in it.
  EXPECT_EQ(P, (TPoint{-1, -1}));
}

TEST_F(MemoTest, LineStatesNotifyOnceAndDoNotModify) {
  Load("0\n1\n2\n3\n4\n5\n6");
  M->SetModified(false);
  TMemoListener L;
  M->RegisterNotifier(L.Method(), false);
  EXPECT_TRUE(M->SetLineReadOnly(5, true));
  // The result tells whether anything changed; setting the same state again returns false and
  // sends no second call.
  EXPECT_FALSE(M->SetLineReadOnly(5, true));
  EXPECT_EQ(L.Calls.size(), 1u);
  M->SetImageBit(2, 3, true);
  EXPECT_TRUE(M->GetImageBit(2, 3));
  M->SetLineTextStyle(2, 4);
  EXPECT_EQ(M->GetLineTextStyle(2), 4);
  EXPECT_FALSE(M->Modified());
  M->JumpTo(0, 5);
  Type("x");
  // Typing on the read-only line is refused and its text stays as loaded.
  EXPECT_EQ(M->GetRaw(5), "5");
  EXPECT_FALSE(M->GetImageBit(99, 3));
}

TEST_F(MemoTest, CollapsingHidesRegionsAndAJumpOpensThem) {
  Load("0\n1\n2\nhead\n4\n5\n6\n7\n8");
  for (Integer I = 4; I <= 6; ++I) {
    // The lines of the region are marked by hand here; collapsing the head line then brings them
    // into the list of hidden lines.
    M->GetStringItem(I)->ItemState.Include(isHidden);
  }
  M->SetCollapseState(3, csCollapsed);
  EXPECT_EQ(M->HiddenLines()->Count(), 3);
  EXPECT_EQ(M->RealToVisibleIndex(7), 4);
  EXPECT_EQ(M->VisibleToRealIndex(4), 7);
  M->JumpTo(0, 5);
  EXPECT_EQ(M->GetCollapseState(3), csExpanded);
  EXPECT_EQ(M->HiddenLines()->Count(), 0);
  EXPECT_EQ(M->GetCollapseState(99), csNone);
}

TEST_F(MemoTest, JoiningTwoHiddenLinesKeepsTheListFreeOfDuplicates) {
  TVisibleLinesList L;
  L.AddLine(4);
  L.AddLine(5);
  L.AddLine(8);
  L.LineChanged(4, -1);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Items(0), 4);
  EXPECT_EQ(L.Items(1), 7);
}

TEST_F(MemoTest, PublishedPropertiesReachTheSource) {
  ASSERT_NE(GetPropInfo(M.get(), "Lines"), nullptr);
  ASSERT_NE(GetPropInfo(M.get(), "OutFormat"), nullptr);
  // Setting by name has to reach the same value that the typed getter reads.
  SetStrProp(M.get(), "TabStops", "4,8");
  EXPECT_EQ(M->TabStops(), "4,8");
  EXPECT_EQ(GetStrProp(M.get(), "TemplatesType"), "None");
  TClipbrdMemoSource Clip(nullptr);
  EXPECT_NE(GetPropInfo(&Clip, "Options"), nullptr);
  // The clipboard source publishes its options but not its lines, so a lookup by name finds
  // nothing.
  EXPECT_EQ(GetPropInfo(&Clip, "Lines"), nullptr);
}
