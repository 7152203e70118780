// capstone opened for the 6809 with the detail of each instruction, closed
// again at the end, for the tests that compare against it.
#pragma once

#include <capstone/capstone.h>

namespace vorndis::testing {

class CapstoneHandle {
 public:
  CapstoneHandle() {
    ok_ = cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &handle_) == CS_ERR_OK &&
          cs_option(handle_, CS_OPT_DETAIL, CS_OPT_ON) == CS_ERR_OK;
  }
  ~CapstoneHandle() {
    if (ok_) cs_close(&handle_);
  }
  CapstoneHandle(const CapstoneHandle&) = delete;
  CapstoneHandle& operator=(const CapstoneHandle&) = delete;

  bool ok() const { return ok_; }
  csh get() const { return handle_; }

 private:
  csh handle_ = 0;
  bool ok_ = false;
};

}  // namespace vorndis::testing
