#pragma once
// For targets that need the toolkit's base and the program's services: the
// toolkit initialised and the services answering one access level, both
// once per process; and the toolkit's assertions made findings.
#include "qvx/config/qvxappservices.h"
#include "toolkit.h"

namespace fuzzsupport {

class FixedLevel : public qvx::AppServices {
 public:
  explicit FixedLevel(int level) : level_(level) {}
  int GetAccessLevel() const override { return level_; }

 private:
  int level_;
};

inline void InitialiseAtLevel(int level) {
  InitialiseToolkit();
  static FixedLevel* const services = [level] {
    auto* made = new FixedLevel(level);
    qvx::SetAppServices(made);
    return made;
  }();
  (void)services;
}

}  // namespace fuzzsupport
