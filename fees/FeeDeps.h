#pragma once
// Stand-in for the voucher-number helper until it is available to link against.

#include <QString>

namespace FeeDeps {
QString newFeeNo();
} // namespace FeeDeps
