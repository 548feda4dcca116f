// wxWidgets threads need the library initialised: once for the whole run.
#include <gtest/gtest.h>

#include <memory>

#include <wx/init.h>

namespace {

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    initializer_ = std::make_unique<wxInitializer>();
    ASSERT_TRUE(initializer_->IsOk());
  }
  void TearDown() override { initializer_.reset(); }

 private:
  std::unique_ptr<wxInitializer> initializer_;
};

[[maybe_unused]] ::testing::Environment* const kWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
