// The list controls that form files may name.
#include "vcl/lists/headerctrl.h"
#include "vcl/lists/listview.h"
#include "vcl/lists/treeview.h"

namespace qelo::vcl {

void RegisterListControlClasses() {
  RegisterClasses({&TListView::StaticClass(), &TTreeView::StaticClass(), &THeaderControl::StaticClass()});
}

}  // namespace qelo::vcl
