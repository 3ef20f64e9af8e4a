/*
 * Defines the sample components used by the property, registry and form-loading tests. The enum
 * descriptions, a font whose setters signal changes, a panel that publishes one property of each
 * kind (plus a skipped name and a defined legacy property) and a form class with named fields and
 * methods are all described through ClassBuilder. The panel keeps parent/child and peer links
 * consistent through free notifications. Loaded and removal notifications append to a shared event
 * log so tests can check their order.
 */
#include "sample_components.h"

#include <algorithm>

#include "vcl/form_file.h"

namespace qelo::vcl::test {

// Names are indexed by ordinal, so their order fixes each value: set member i is bit i of the
// Sides mask.
const EnumInfo kSampleAlignInfo{"TSampleAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
const EnumInfo kSampleSideInfo{"TSampleSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}};

// A function-local static is built on first use and shared by every test; nothing here clears it.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

const ClassInfo& TSampleFont::StaticClass() {
  static const ClassInfo info = ClassBuilder<TSampleFont>("TSampleFont", TGraphicsObject::StaticClass())
                                    .String("Name", &TSampleFont::Name, &TSampleFont::SetName)
                                    .Color("Color", &TSampleFont::Color, &TSampleFont::SetColor)
                                    .Done();
  return info;
}

// Both setters return early on an equal value, so Changed fires only on a real change.
void TSampleFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TSampleFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

// Copies both fields and signals Changed once; any source that is not a TSampleFont is handed to
// the base Assign.
void TSampleFont::Assign(const TPersistent* source) {
  const auto* font = dynamic_cast<const TSampleFont*>(source);
  if (!font) return TPersistent::Assign(source);
  name_ = font->name_;
  color_ = font->color_;
  Changed();
}

const ClassInfo& TSamplePanel::StaticClass() {
  // Font and Items are registered without setters, which makes them read-only. "FrameFlat" has no
  // member: when read from a form, its value is converted to a boolean and sets HotTrack.
  static const ClassInfo info =
      ClassBuilder<TSamplePanel>("TSamplePanel", TComponent::StaticClass())
          .Integer("Width", &TSamplePanel::Width, &TSamplePanel::SetWidth)
          .Boolean("Visible", &TSamplePanel::Visible, &TSamplePanel::SetVisible)
          .String("Caption", &TSamplePanel::Caption, &TSamplePanel::SetCaption)
          .Color("Color", &TSamplePanel::Color, &TSamplePanel::SetColor)
          .Enum("Align", kSampleAlignInfo, &TSamplePanel::Align, &TSamplePanel::SetAlign)
          .Set("Sides", kSampleSideInfo, &TSamplePanel::Sides, &TSamplePanel::SetSides)
          .Image("Picture", &TSamplePanel::Picture, &TSamplePanel::SetPicture)
          .Boolean("HotTrack", &TSamplePanel::HotTrack, &TSamplePanel::SetHotTrack)
          .Object("Font", &TSamplePanel::Font)
          .Object("Items", &TSamplePanel::Items)
          .Component("Peer", &TSamplePanel::Peer, &TSamplePanel::SetPeer)
          .Event("OnClick", &TSamplePanel::OnClick)
          .Event("OnMove", &TSamplePanel::OnMove)
          .Skip("ThemeAware")
          .Defined("FrameFlat",
                   [](TObject& self, const FormValue& v) {
                     static_cast<TSamplePanel&>(self).SetHotTrack(FormBooleanValue(v));
                   })
          .Done();
  return info;
}

// The panel owns its font and string list and deletes them in the destructor.
TSamplePanel::TSamplePanel(TComponent* owner)
    : TComponent(owner), font_(new TSampleFont), items_(new TStringList) {}

// Detaches from its parent first, then clears each child's back pointer so no child keeps pointing
// at this freed panel.
TSamplePanel::~TSamplePanel() {
  SetParentComponent(nullptr);
  for (TSamplePanel* child : children_) child->parent_ = nullptr;
  delete font_;
  delete items_;
}

// Moves the free-notification registration from the old peer to the new one, so Notification can
// clear peer_ when the peer is freed.
void TSamplePanel::SetPeer(TSamplePanel* peer) {
  if (peer == peer_) return;
  if (peer_) peer_->RemoveFreeNotification(this);
  peer_ = peer;
  if (peer_) peer_->FreeNotification(this);
}

// Keeps the old and new parents' children_ lists in step, but only when the parent is a
// TSamplePanel.
void TSamplePanel::SetParentComponent(TComponent* parent) {
  if (auto* old = dynamic_cast<TSamplePanel*>(parent_)) std::erase(old->children_, this);
  parent_ = parent;
  if (auto* now = dynamic_cast<TSamplePanel*>(parent)) now->children_.push_back(this);
}

void TSamplePanel::Loaded() {
  TComponent::Loaded();
  // Records the component state and whether Peer was already resolved at load time.
  StateWhenLoaded = ComponentState();
  PeerSetWhenLoaded = peer_ != nullptr;
  EventLog().push_back("Loaded " + Name());
}

void TSamplePanel::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Only removals matter; every link to the removed component is dropped before the event is
  // logged.
  if (operation != opRemove) return;
  if (component == peer_) peer_ = nullptr;
  if (component == parent_) parent_ = nullptr;
  std::erase(children_, component);
  EventLog().push_back("Notified " + Name() + " -" + component->Name());
}

const ClassInfo& TSampleAbstract::StaticClass() {
  static const ClassInfo info = ClassBuilder<TSampleAbstract>("TSampleAbstract", TComponent::StaticClass()).Done();
  return info;
}

const ClassInfo& TfrmSample::StaticClass() {
  // Maps the form's field and method names to members so that they can be looked up by name.
  static const ClassInfo info = ClassBuilder<TfrmSample>("TfrmSample", TComponent::StaticClass())
                                    .Field("pnlTop", &TfrmSample::pnlTop)
                                    .Field("pnlInner", &TfrmSample::pnlInner)
                                    .Method("PanelClick", &TfrmSample::PanelClick)
                                    .Method("PanelMoved", &TfrmSample::PanelMoved)
                                    .Done();
  return info;
}

// Registers the panel, the abstract class and the sample form so they can be found by name; the
// registry tests call this more than once, and a repeat call is harmless.
void RegisterSampleClasses() {
  RegisterClasses({&TSamplePanel::StaticClass(), &TSampleAbstract::StaticClass(), &TfrmSample::StaticClass()});
}

}  // namespace qelo::vcl::test
