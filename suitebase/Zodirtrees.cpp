// The abstract tree source, the tree-source registry over the class parameter registry, and class bitmaps.
#include "suitebase/Zodirtrees.h"

#include "platform/controls/Controls.h"
#include "platform/win/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Resources.h"
#include "suitebase/Classparams.h"
#include "suitebase/Dorazori.h"
#include "suitebase/Formhelpers.h"

#include <algorithm>
#include <memory>

namespace Zodir {

// Keeps the link between object classes and tree sources as entries of the shared class parameter
// registry, and finds pictures for classes among the bitmap resources of the loaded modules. Both
// lookups climb from a class through its ancestors, so a derived class inherits what it does not
// define. A class without a picture gets one that is drawn and registered as a resource on first
// use. The tree notifier list is likewise made on demand and can be freed and made anew.
Z_IMPLEMENT_CLASS(TTreeSource, TComponent)

namespace {

// Stored in each tree source entry and required again by the lookup, so that other entries in the
// shared registry are not taken for tree sources.
inline constexpr int TreeSourceIdent = 12;
const char* const SourceObjClass = "Source.ObjClass";
const char* const SourceEditMethod = "Source.EditMethod";
const char* const SourceIdent = "Source.Ident";

// Being noreturn, it lets the methods below that have a result end without a return statement;
// AbstractError must therefore raise and not come back.
[[noreturn]] void Abstract() { Dorazori::AbstractError(); }

}  // namespace

// clang-format off
void TTreeSource::SetSelectedObject(Integer) { Abstract(); }
void TTreeSource::SetTreeLink(TPersistent*) { Abstract(); }
void TTreeSource::ObjectInserted(Integer) { Abstract(); }
TCustomImageList* TTreeSource::GetLargeImages() { Abstract(); }
TCustomImageList* TTreeSource::GetSmallImages() { Abstract(); }
TCustomImageList* TTreeSource::GetStateImages() { Abstract(); }
void TTreeSource::SetLargeImages(TCustomImageList*) { Abstract(); }
void TTreeSource::SetSmallImages(TCustomImageList*) { Abstract(); }
void TTreeSource::SetStateImages(TCustomImageList*) { Abstract(); }
Integer TTreeSource::GetSelectedObject() { Abstract(); }
TPersistent* TTreeSource::GetTreeLink() { Abstract(); }
void TTreeSource::GetItems(Integer, const TGetNodeProc&) { Abstract(); }
void TTreeSource::SetCaption(Integer, const std::string&) { Abstract(); }
Integer TTreeSource::Add(Integer, const std::string&, TNodeAttachMode) { Abstract(); }
void TTreeSource::Clear() { Abstract(); }
void TTreeSource::Delete(Integer) { Abstract(); }
bool TTreeSource::CanMove(Integer, Integer, TNodeAttachMode) { Abstract(); }
void TTreeSource::MoveTo(Integer, Integer, TNodeAttachMode) { Abstract(); }
void TTreeSource::BeginUpdate() { Abstract(); }
void TTreeSource::EndUpdate() { Abstract(); }
TControl* TTreeSource::GetInspectorControl(Integer) { Abstract(); }
bool TTreeSource::ActionAllowed(Integer, Integer) { Abstract(); }
std::string TTreeSource::GetDisplayName(Integer) { Abstract(); }
Integer TTreeSource::GetAttrCount() { Abstract(); }
std::string TTreeSource::GetAttrName(Integer) { Abstract(); }
std::string TTreeSource::GetAttrValue(Integer, Integer) { Abstract(); }
std::string TTreeSource::GetStatusLine(Integer) { Abstract(); }
bool TTreeSource::ValidSource() { Abstract(); }
void TTreeSource::Edit(Integer) { Abstract(); }
Integer TTreeSource::GetSortType() { Abstract(); }
bool TTreeSource::HasChild(Integer) { Abstract(); }
Integer TTreeSource::GetParentId(Integer) { Abstract(); }
// clang-format on

void RegisterTreeSource(TClass ObjClass, TClass SourceClass, const std::string& EditMethod) {
  // The class reference is stored as an untyped pointer; GetRegisteredTreeSource casts it back, so
  // the two must agree on the type.
  Dorazori::RegisterClassExt(ObjClass, {SourceObjClass, SourceEditMethod, SourceIdent},
                             {Dorazori::ProcVariant(const_cast<void*>(static_cast<const void*>(SourceClass))),
                              Variant(EditMethod), Variant(TreeSourceIdent)});
}

// With "Edit" this makes two entries, one for "Edit" and one for the empty method; with an empty
// method just the latter.
void RegisterDefaultTreeSource(TClass ObjClass, TClass SourceClass, const std::string& EditMethod) {
  if (!EditMethod.empty()) {
    RegisterTreeSource(ObjClass, SourceClass, EditMethod);
  }
  RegisterTreeSource(ObjClass, SourceClass, "");
}

// There is no fall-back to the default: if only the empty edit method is registered, asking for
// "Edit" gives null, and the caller must ask again with an empty string.
TClass GetRegisteredTreeSource(TClass ObjClass, const std::string& EditMethod) {
  for (TClass C = ObjClass; C; C = C->ClassParent()) {
    if (Dorazori::TObjectParamListItem* Item = Dorazori::GetItemEqual(
            C, {SourceEditMethod, SourceIdent}, {Variant(EditMethod), Variant(TreeSourceIdent)})) {
      return static_cast<TClass>(Item->GetParamByName(SourceObjClass).AsPointer());
    }
  }
  return nullptr;
}

// The class loop is the outer one, so a picture of the class itself in the last module wins over
// an ancestor's in the first. Judge success by Module alone: after a failed search ResName holds
// the last name tried, or its old value when no class was tried.
void FindObjectBitmapRes(HMODULE& Module, TClass ObjClass, const std::string& Prefix, std::string& ResName) {
  Module = 0;
  TList Modules;
  Dccommon::ResModulesToList(&Modules);
  for (TClass C = ObjClass; C && C != TPersistent::StaticClass(); C = C->ClassParent()) {
    ResName = Prefix + C->ClassName();
    for (Integer I = 0; I < Modules.Count(); ++I) {
      const auto Candidate = static_cast<HMODULE>(Modules.Items(I));
      if (FindResource(Candidate, ResName.c_str(), RT_BITMAP)) {
        Module = Candidate;
        return;
      }
    }
  }
}

// The whole ancestor chain is tried with the plain prefix first. With an empty prefix, an
// ancestor's plain picture therefore wins over "_" plus the name of the class itself.
void FindObjectBitmapResEx(HMODULE& Module, TClass ObjClass, const std::string& Prefix, std::string& ResName) {
  FindObjectBitmapRes(Module, ObjClass, Prefix, ResName);
  if (!Module) {
    FindObjectBitmapRes(Module, ObjClass, "_" + Prefix, ResName);
  }
}

void LoadBitmapFromResource(TBitmap* Bitmap, const std::string& Name) {
  const HMODULE Module = Dccommon::FindResourceInstance(Name, RT_BITMAP);
  if (Bitmap && Module) {
    Bitmap->LoadFromResourceName(static_cast<HINSTANCE>(Module), Name);
  }
}

namespace {
// The palette picture of a class without one of its own, drawn here: a grey component with a question mark.
std::string UnknownGlyphBytes() {
  TBitmap B;
  B.SetSize(24, 24);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(TRect{0, 0, 24, 24});
  C->Brush()->SetColor(clWhite);
  C->Pen()->SetColor(clGray);
  C->Rectangle(3, 3, 21, 21);
  C->Font()->SetName("Arial");
  C->Font()->SetSize(10);
  C->Font()->SetStyle(TFontStyles{fsBold});
  C->Font()->SetColor(clNavy);
  // A clear brush keeps the text from painting a filled box behind the mark.
  C->Brush()->SetStyle(bsClear);
  const std::string Mark = "?";
  // Centres the mark on the point 12, 12: a text 8 wide and 16 high starts at 8, 4.
  C->TextOut(12 - C->TextWidth(Mark) / 2, 12 - C->TextHeight(Mark) / 2, Mark);
  TMemoryStream Out;
  B.SaveToStream(&Out);
  // Copied with its length, since the stream's memory ends with this function and the picture may
  // contain zero bytes.
  return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
}
}  // namespace

void LoadUnknownGlyph(TBitmap* Bitmap) {
  // Registered once; the bytes stay for the life of the program, as resources do.
  static const std::string Bytes = UnknownGlyphBytes();
  // Must come after Bytes, whose memory it hands over; as a static it runs on the first call only.
  static const bool Registered = [] {
    RegisterResource(RT_BITMAP, "PAL_UNKNOWNGLYPH", Bytes.data(), Bytes.size());
    return true;
  }();
  (void)Registered;
  LoadBitmapFromResource(Bitmap, "PAL_UNKNOWNGLYPH");
}

// Bitmap must not be null, as it is used unchecked when a picture is found.
void LoadBitmapForClass(TBitmap* Bitmap, TClass ObjClass) {
  HMODULE Module = 0;
  std::string Name;
  FindObjectBitmapResEx(Module, ObjClass, "", Name);
  if (Module) {
    Bitmap->LoadFromResourceName(static_cast<HINSTANCE>(Module), Name);
  } else {
    LoadUnknownGlyph(Bitmap);
  }
}

Z_IMPLEMENT_CLASS(TNotifierListEx, Dorazori::TNotifierList)

namespace {
std::unique_ptr<TNotifierListEx>& TreeNotifiers() {
  static std::unique_ptr<TNotifierListEx> List;
  return List;
}
}  // namespace

void TNotifierListEx::PostMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Entries are counted down, so removing the current one does not make the loop skip another.
  Integer I = Count() - 1;
  while (I >= 0) {
    auto* Control = dynamic_cast<TWinControl*>(Methods(I).Object());
    // Asking for the handle of a control without a window would create one, hence the test first.
    if (Control != nullptr && Control->HandleAllocated()) {
      (void)::PostMessage(Control->Handle(), Msg, WParam, LParam);
    }
    // Keeps the index inside a list that has shrunk: at index 4 with 2 entries left it goes on at
    // 1, and an empty list gives -1, which ends the loop.
    I = std::min(I - 1, Count() - 1);
  }
}

// Don't keep the pointer beyond FreeTreeNotifiers; a later call makes a new, empty list.
TNotifierListEx* GetTreeNotifiers() {
  if (!TreeNotifiers()) {
    TreeNotifiers() = std::make_unique<TNotifierListEx>();
  }
  return TreeNotifiers().get();
}

void FreeTreeNotifiers() { TreeNotifiers().reset(); }

}  // namespace Zodir
