/*
 * Translates the ODS_ bits of an owner-draw item state into the matching TOwnerDrawState flags
 * through a bit-to-flag table.
 */
#include "vcl/controls/owner_draw.h"

namespace qelo::vcl {

TOwnerDrawState OwnerDrawState(win::UINT s) {
  using namespace win;
  return TOwnerDrawState::FromBits(
      s, {{ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed}, {ODS_DISABLED, odDisabled},
          {ODS_CHECKED, odChecked}, {ODS_FOCUS, odFocused}, {ODS_DEFAULT, odDefault},
          {ODS_COMBOBOXEDIT, odComboBoxEdit}});
}

}  // namespace qelo::vcl
