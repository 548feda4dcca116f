#pragma once
// The registry of control-item factories by type name, and the rule that
// picks an item type for a parameter of a document. Factories are
// registered explicitly at start-up (RegisterControlItems and the
// registration functions of other item libraries), not by static objects,
// which a linker may drop from a static library. Main thread only.

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "qvx/values/qvxpropertymap.h"

class ControlItem;
class InverterDocument;
class wxWindow;

class ControlItemFactory {
 public:
  explicit ControlItemFactory(const wxString& typeName) : typeName_(typeName) {}
  virtual ~ControlItemFactory() = default;
  ControlItemFactory(const ControlItemFactory&) = delete;
  ControlItemFactory& operator=(const ControlItemFactory&) = delete;

  virtual ControlItem* Create(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                              int id, const wxPoint& pos, const wxSize& size, long style,
                              const wxString& name) = 0;
  const wxString& GetTypeName() const { return typeName_; }

  // Appends the factory to the process-wide registry, which owns it; false
  // (the factory deleted) when a factory of that name exists already.
  static bool Register(std::unique_ptr<ControlItemFactory> factory);
  static bool IsRegistered(const wxString& typeName);
  static size_t GetRegisteredCount();

  // The item of the type (exact, case-sensitive name); null for an unknown
  // type. The item is a child of the parent, which owns it.
  static ControlItem* Create(const wxString& typeName, const qvx::PropertyMap& attributes,
                             InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name);
  // The item that suits the parameter (ChooseItemForParameter), null when
  // none does.
  static ControlItem* CreateForParameter(uint32_t id, InverterDocument* document, qvx::PropertyMap attributes,
                                         wxWindow* parent, int windowId, const wxPoint& pos, const wxSize& size,
                                         long style, const wxString& name);
  // Never null: a ControlItemDummy carrying the id in "valueid" when no
  // item suits the parameter.
  static ControlItem* CreateForParameterOrDummy(uint32_t id, InverterDocument* document,
                                                const qvx::PropertyMap& attributes, wxWindow* parent,
                                                int windowId, const wxPoint& pos, const wxSize& size,
                                                long style, const wxString& name);
  // Never null: a ControlItemDummy for an unknown type.
  static ControlItem* CreateOrDummy(const wxString& typeName, const qvx::PropertyMap& attributes,
                                    InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                    const wxSize& size, long style, const wxString& name);

 private:
  wxString typeName_;
};

// The outcome of the type rule for a parameter: the type name (empty: no
// item) and the attributes it adds ("valueid", "paramobjid", "displayed
// property" and, for value items, "readonly").
struct ItemChoice {
  wxString typeName;
  qvx::PropertyMap attributes;
};
ItemChoice ChooseItemForParameter(uint32_t id, const InverterDocument* document,
                                  const qvx::PropertyMap& attributes);

// Registers the item types of this library (once; later calls do nothing):
// "BarGraph", "Dummy", "ListCtrlError", "Gauge", "Image", "ItemPCOnOff",
// "CtrlItemPCSetpoint", "ControlItemPushButton", "Rect",
// "ItemSetpointController", "Spacer", "Status", "Text", "TimeGraph",
// "Timer", "Tool", "ChoiceWithLabel", "EditwithLabel", "ItemWithLed",
// "XYGraph", "XYTimeGraph".
void RegisterControlItems();

// A factory that makes items of class T with the arguments unchanged, the
// style extended by `extraStyle`.
template <class T>
class SimpleControlItemFactory : public ControlItemFactory {
 public:
  SimpleControlItemFactory(const wxString& typeName, long extraStyle = 0)
      : ControlItemFactory(typeName), extraStyle_(extraStyle) {}
  ControlItem* Create(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, int id,
                      const wxPoint& pos, const wxSize& size, long style, const wxString& name) override {
    return new T(attributes, document, parent, id, pos, size, style | extraStyle_, name);
  }

 private:
  long extraStyle_;
};
