#include "record_file.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kaldor {
namespace {

TEST(ClassifyOpenError, TellsMissingFromRefusedFromTheRest) {
  const struct {
    int error_number;
    OpenFailure expected;
  } cases[] = {
      {ENOENT, OpenFailure::kNotFound},
      {EACCES, OpenFailure::kAccessDenied},
      {EPERM, OpenFailure::kAccessDenied},
      {EROFS, OpenFailure::kAccessDenied},
      {ETXTBSY, OpenFailure::kAccessDenied},
      {ENOTDIR, OpenFailure::kOther},
      {EISDIR, OpenFailure::kOther},
      {EMFILE, OpenFailure::kOther},
      {ENFILE, OpenFailure::kOther},
      {ENAMETOOLONG, OpenFailure::kOther},
      {ELOOP, OpenFailure::kOther},
      {ENOSPC, OpenFailure::kOther},
      {0, OpenFailure::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyOpenError(c.error_number), c.expected) << c.error_number;
}

}  // namespace
}  // namespace kaldor
