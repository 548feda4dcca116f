/*
 * Keeps a process-wide list of item makers keyed by type name and decides which type suits a
 * document parameter. Makers must be registered first: RegisterControlItems fills the list once,
 * and a lookup before that finds nothing. Creation by name looks the maker up and hands it the
 * arguments. Creation by parameter first runs ChooseItemForParameter, then creates by the name it
 * picked. Each route has a variant that falls back to a ControlItemDummy where the plain one
 * returns null.
 */
#include "controls/items/controlitemfactory.h"

#include <vector>

#include "controls/items/controlitem.h"
#include "controls/graphs/controlitembargraph.h"
#include "controls/items/controlitemclickable.h"
#include "controls/items/controlitemerror.h"
#include "controls/graphs/controlitemgauge.h"
#include "controls/items/controlitemimage.h"
#include "controls/manual/controlitempconoff.h"
#include "controls/manual/controlitempcsetpoint.h"
#include "controls/items/controlitempushbutton.h"
#include "controls/manual/controlitemsetpointcontroller.h"
#include "controls/items/controlitemtext.h"
#include "controls/graphs/controlitemtimegraph.h"
#include "controls/items/controlitemtimer.h"
#include "controls/items/controlitemtool.h"
#include "controls/values/controlitemwithchoice.h"
#include "controls/values/controlitemwithedit.h"
#include "controls/values/controlitemwithled.h"
#include "controls/graphs/controlitemxygraph.h"
#include "controls/graphs/controlitemxytimegraph.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

// A function-local static is built on the first call, so registering works however early it
// happens during start-up. The list owns its factories until the process ends.
std::vector<std::unique_ptr<ControlItemFactory>>& Registry() {
  static std::vector<std::unique_ptr<ControlItemFactory>> registry;
  return registry;
}

// A linear search; the registry keeps ownership of the result. The pointer survives later
// registrations, because a growing vector moves the unique_ptrs and not the factories they point
// to.
ControlItemFactory* Find(const wxString& typeName) {
  for (const auto& factory : Registry()) {
    const wxString& name = factory->GetTypeName();
    if (name.length() == typeName.length() && name == typeName) return factory.get();
  }
  return nullptr;
}

// The group-2 parameter of a group-16 id (the second data set's value).
uint32_t Group16To2(uint32_t id) { return (id >> 16) == 16 ? (2u << 16) | (id & 0xFFFFu) : id; }

}  // namespace

// The null test must come first, since the name is read through the pointer. A refused factory is
// destroyed with the parameter, so a caller must not keep a raw pointer to it unless this returned
// true.
bool ControlItemFactory::Register(std::unique_ptr<ControlItemFactory> factory) {
  if (!factory || Find(factory->GetTypeName())) return false;
  Registry().push_back(std::move(factory));
  return true;
}

bool ControlItemFactory::IsRegistered(const wxString& typeName) { return Find(typeName) != nullptr; }

size_t ControlItemFactory::GetRegisteredCount() { return Registry().size(); }

// The static entry point; it forwards to the virtual Create of the factory found, which has the
// same name but takes no type name.
ControlItem* ControlItemFactory::Create(const wxString& typeName, const qvx::PropertyMap& attributes,
                                        InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                        const wxSize& size, long style, const wxString& name) {
  ControlItemFactory* factory = Find(typeName);
  return factory ? factory->Create(attributes, document, parent, id, pos, size, style, name) : nullptr;
}

// The upper 16 bits of an id are its group, the lower 16 its number. An early return hands back a
// choice with an empty type name, which CreateForParameter reads as "no item".
ItemChoice ChooseItemForParameter(uint32_t id, const InverterDocument* document,
                                  const qvx::PropertyMap& attributes) {
  ItemChoice choice;
  if (!document) return choice;
  wxString displayed = pkey::kValue;
  uint32_t itemId = id;
  // A group-16 id stands for the second data set of a group-2 parameter: 0x100005 becomes item id
  // 0x20005 with kValue2 displayed. The checks below then use the mapped id, not the one passed
  // in.
  if ((id >> 16) == 16) {
    itemId = Group16To2(id);
    displayed = pkey::kValue2;
    // A second value is offered only when the parameter is not marked kNoDataSet and the document
    // has a data set switch.
    if (document->GetParameterPropertyBool(itemId, pkey::kNoDataSet, false) || !document->HasDataSetSwitch()) {
      return choice;
    }
  }
  // An unreadable parameter gets no item, while one that can only be read still gets one.
  if (!document->HasParameter(itemId) || !document->CanReadParameter(itemId)) return choice;
  const bool readOnly = !document->CanWriteParameter(itemId);

  wxString type;
  bool writesReadOnly = false;
  using T = qv::TypedValue;
  // The order of the tests matters. Single ids with an item of their own come first, then the
  // control bits, and only then the tests on properties. These ids belong to group 13, so a mapped
  // group-16 id, which lands in group 2, cannot match them.
  if (itemId == 0xD005B) {
    type = wxS("ItemSetpointController");
  } else if (itemId == 0xD005E) {
    type = wxS("ItemPCOnOff");
  } else if (itemId == 0xD005D) {
    type = wxS("CtrlItemPCSetpoint");
  } else if (itemId == 0xD005C) {
    type = wxS("ControlItemPushButton");
  } else if (SPF::IsControlBitId(itemId)) {
    type = wxS("ListCtrlError");
  } else if (document->HasParameterProperty(itemId, pkey::kValueTable)) {
    // Tested before the value kinds, so a numeric parameter with a value table gets a choice and
    // not an edit field.
    type = wxS("ChoiceWithLabel");
    writesReadOnly = true;
  } else if (document->IsParameterPropertyKind(itemId, displayed, T::kBool)) {
    type = wxS("ItemWithLed");
  } else if (document->IsParameterPropertyKind(itemId, displayed, T::kDouble) ||
             document->IsParameterPropertyKind(itemId, displayed, T::kLong) ||
             document->IsParameterPropertyKind(itemId, displayed, T::kULong) ||
             document->IsParameterPropertyKind(itemId, displayed, T::kString)) {
    type = wxS("EditwithLabel");
    writesReadOnly = true;
  } else {
    // A value of another kind, or no displayed property at all, leaves the choice empty.
    return choice;
  }
  choice.typeName = type;
  choice.attributes = attributes;
  // Both ids are kept: for 0x100005 the value id stays 0x100005 while the parameter object id is
  // 0x20005. They are equal outside group 16.
  choice.attributes.Set(key::kValueId, T(id), qvx::kSetAssign);
  choice.attributes.Set(key::kParamObjId, T(itemId), qvx::kSetAssign);
  choice.attributes.Set(key::kDisplayedProperty, T(displayed.ToStdWstring()), qvx::kSetAssign);
  // Only the choice and edit types get this attribute; for the others the caller's attributes stay
  // as they came in that respect.
  if (writesReadOnly) choice.attributes.Set(key::kReadOnly, T(readOnly), qvx::kSetAssign);
  return choice;
}

// Null has two causes: no type suits the parameter, or the chosen type has not been registered.
ControlItem* ControlItemFactory::CreateForParameter(uint32_t id, InverterDocument* document,
                                                    qvx::PropertyMap attributes, wxWindow* parent, int windowId,
                                                    const wxPoint& pos, const wxSize& size, long style,
                                                    const wxString& name) {
  ItemChoice choice = ChooseItemForParameter(id, document, attributes);
  if (choice.typeName.empty()) return nullptr;
  return Create(choice.typeName, choice.attributes, document, parent, windowId, pos, size, style, name);
}

ControlItem* ControlItemFactory::CreateForParameterOrDummy(uint32_t id, InverterDocument* document,
                                                           const qvx::PropertyMap& attributes, wxWindow* parent,
                                                           int windowId, const wxPoint& pos, const wxSize& size,
                                                           long style, const wxString& name) {
  if (ControlItem* item = CreateForParameter(id, document, attributes, parent, windowId, pos, size, style, name)) {
    return item;
  }
  // Starts from the caller's attributes, not from those of the choice, so the dummy gains only the
  // value id, unmapped.
  qvx::PropertyMap dummy(attributes);
  dummy.Set(key::kValueId, qv::TypedValue(id), qvx::kSetAssign);
  return new ControlItemDummy(dummy, document, parent, windowId, pos, size, style, name);
}

ControlItem* ControlItemFactory::CreateOrDummy(const wxString& typeName, const qvx::PropertyMap& attributes,
                                               InverterDocument* document, wxWindow* parent, int id,
                                               const wxPoint& pos, const wxSize& size, long style,
                                               const wxString& name) {
  if (ControlItem* item = Create(typeName, attributes, document, parent, id, pos, size, style, name)) return item;
  // Built directly, not through the registry, so the fallback works even when "Dummy" is not
  // registered.
  return new ControlItemDummy(attributes, document, parent, id, pos, size, style, name);
}

// "Dummy" serves as the marker for the whole set: once it is registered, nothing below runs again.
// A new type needs a unique name, because the result of Register is ignored here and a duplicate
// would be dropped silently. Names that ChooseItemForParameter returns must match these exactly,
// case included.
void RegisterControlItems() {
  if (ControlItemFactory::IsRegistered(wxS("Dummy"))) return;
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemBarGraph>>(wxS("BarGraph")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemDummy>>(wxS("Dummy")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemError>>(wxS("ListCtrlError")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemGauge>>(wxS("Gauge")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemImage>>(wxS("Image")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemPCOnOff>>(wxS("ItemPCOnOff")));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemPCSetpoint>>(wxS("CtrlItemPCSetpoint")));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemPushButton>>(wxS("ControlItemPushButton")));
  // The extra style is or-ed into the caller's style on creation; wxWANTS_CHARS lets the window
  // receive keys such as Tab and Enter that dialog navigation would otherwise take.
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemRect>>(wxS("Rect"), wxWANTS_CHARS));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemSetpointController>>(wxS("ItemSetpointController")));
  // Adds "Text", "Status" and "Spacer", behind a guard of its own.
  RegisterTextItems();
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemTimeGraph>>(wxS("TimeGraph")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemTimer>>(wxS("Timer")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemTool>>(wxS("Tool")));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemWithChoice>>(wxS("ChoiceWithLabel")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemWithEdit>>(wxS("EditwithLabel")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemWithLed>>(wxS("ItemWithLed")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemXYGraph>>(wxS("XYGraph")));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemXYTimeGraph>>(wxS("XYTimeGraph")));
}
