// Code templates: choosing them by prefix, their completion entries, and their file form (the text form of the
// component stream of a holder whose property P is the collection).
#include "editor/Easyeditobjects.h"

#include "editor/Easyclasses.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextCase.h"

#include <cstdint>

// Picks code templates by prefix for a completion list and turns a whole collection into text and
// back. Both directions of the file form pass through a binary component stream in memory, which
// is then converted to or from text. The streaming helpers handle components directly and carry
// other objects as property P of a temporary holder, whose class is registered first. The file
// methods only open a file and hand it to the stream methods.
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyHolder, TComponent, TEasyHolder::Publish)

void TEasyHolder::Publish(TMetaClass& Meta) {
  TPublisher<TEasyHolder> P(Meta);
  P.Property("P", &TEasyHolder::P, &TEasyHolder::SetP);
}

namespace {
void RegisterHolder() {
  // The initialiser of a function-local static runs once, at the first call, so each read and
  // write can call this without registering the class again.
  static const bool Done = [] {
    RegisterClass(TEasyHolder::StaticClass());
    return true;
  }();
  (void)Done;
}
}  // namespace

void WritePersistentToStream(TStream* Stream, TPersistent* Object) {
  RegisterHolder();
  if (auto* C = dynamic_cast<TComponent*>(Object)) {
    Stream->WriteComponent(C);
    return;
  }
  std::unique_ptr<TEasyHolder> Holder(new TEasyHolder(nullptr));
  Holder->SetP(Object);
  Stream->WriteComponent(Holder.get());
}

void ReadPersistentFromStream(TStream* Stream, TPersistent* Object) {
  RegisterHolder();
  if (auto* C = dynamic_cast<TComponent*>(Object)) {
    Stream->ReadComponent(C);
    return;
  }
  std::unique_ptr<TEasyHolder> Holder(new TEasyHolder(nullptr));
  // P is set before reading, so the stream finds Object behind the property; nothing is carried
  // over to Object after the read.
  Holder->SetP(Object);
  Stream->ReadComponent(Holder.get());
}

// The first name that starts with Prefix decides. If it equals Prefix, List holds that template
// alone and Exact is set; otherwise List gets each template that starts with Prefix. An empty or
// unmatched Prefix lists them all. With "for" and "fore" in that order, "for" gives one entry,
// while "fo" and "x" both give two.
void TEasyCodeTemplates::ApplyFilter(std::vector<TEasyCodeTemplate*>& List, const std::string& Prefix,
                                     bool& Exact) const {
  List.clear();
  Exact = false;
  // Names and the typed prefix may be UTF-8 (a UTF-8 document's words) or code page text: each is read as it is
  // encoded. A name equals the prefix when their folds do, whatever their lengths in bytes.
  auto Starts = [&Prefix](const TEasyCodeTemplate* T) {
    return TextStartsWithText(T->Name, Prefix, TTextEncoding::Detect);
  };
  bool Filtered = false;
  if (!Prefix.empty()) {
    for (int I = 0; I < Count(); ++I) {
      TEasyCodeTemplate* T = Template(I);
      if (Starts(T)) {
        if (TextSameText(T->Name, Prefix, TTextEncoding::Detect)) {
          List.push_back(T);
          Exact = true;
          return;
        }
        Filtered = true;
        break;
      }
    }
  }
  for (int I = 0; I < Count(); ++I) {
    TEasyCodeTemplate* T = Template(I);
    if (!Filtered || Starts(T)) {
      List.push_back(T);
    }
  }
}

std::string TEasyCodeTemplates::TemplateToString(const TEasyCodeTemplate* Template) {
  return Template->Desc + "|{\\b " + Template->Name + "}";
}

// Returns 0, the position of the sole entry, for an exact match and -1 otherwise. The object slot
// of an entry carries the template's index as a number, so it must not be dereferenced or freed as
// an object.
int TEasyCodeTemplates::TemplateToStrings(TStrings* Strings, const std::string& Prefix) const {
  Strings->Clear();
  std::vector<TEasyCodeTemplate*> List;
  bool Exact = false;
  ApplyFilter(List, Prefix, Exact);
  if (Exact) {
    Strings->AddObject(TemplateToString(List.front()),
                       reinterpret_cast<TObject*>(static_cast<std::intptr_t>(List.front()->Index())));
    return 0;
  }
  for (TEasyCodeTemplate* T : List) {
    Strings->AddObject(TemplateToString(T), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(T->Index())));
  }
  return -1;
}

void TEasyCodeTemplates::SaveToStream(TStream* Stream) {
  TMemoryStream Binary;
  WritePersistentToStream(&Binary, this);
  // Writing left the position at the end; the conversion has to read from the start.
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, Stream);
}

void TEasyCodeTemplates::LoadFromStream(TStream* Stream) {
  TMemoryStream Binary;
  ObjectTextToBinary(Stream, &Binary);
  Binary.SetPosition(0);
  ReadPersistentFromStream(&Binary, this);
}

void TEasyCodeTemplates::SaveToFile(const std::string& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}

void TEasyCodeTemplates::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&F);
}
