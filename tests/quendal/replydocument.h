#pragma once
// A second-family document of a kind with its templates, standing for a
// drive (no thread), that takes replies as the thread would post them.

#include "quendal/quendaldevicedocument.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"

namespace quendaltest {

class ReplyDocument : public QuendalDeviceDocument {
 public:
  explicit ReplyDocument(bool kind1) {
    SetKind1(kind1);
    if (kind1) {
      SetTemplates(new QuendalEParameterTemplates(nullptr));
    } else {
      SetTemplates(new QuendalParameterTemplates(nullptr));
    }
    SetDevicePort(DevicePort::Parse(wxT("serial.drivesupport:COM9[1]")));
  }
  void Reply(const QuendalReplyRecord& record) {
    QuendalValueWxEvent event(record);
    OnValue(event);
  }
  void Complete() { state_ = kStateComplete; }
  using QuendalDocument::ChooseKindFromDrive;
};

}  // namespace quendaltest
