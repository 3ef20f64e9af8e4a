// Update regions, WM_PAINT, window and client contexts over the windows'
// surfaces, and composing a top-level window with its children.
#include <algorithm>

#include "window/internal.h"

namespace qelo::win {
namespace detail {

// A null handle counts as empty, the same as a region whose box is NULLREGION, so a window that
// never had an update region and one whose region was validated away look alike to PaintDue and
// AddToUpdate.
bool Region::Empty() const {
  RECT box;
  return handle == nullptr || GetRgnBox(handle, &box) == NULLREGION;
}

namespace {

// Holds the window a context was opened on, so that ReleaseDC can find whose paint mutex to
// unlock; it stays empty for a screen context from GetDC(nullptr).
struct OpenDC {
  WindowPtr window;
};
// Contexts handed out by GetDC, GetWindowDC and BeginPaint (State::lock).
std::map<HDC, OpenDC>& OpenDCs() {
  // Never deleted, so the map can still be used by calls made while static objects are destroyed
  // at exit.
  static auto* dcs = new std::map<HDC, OpenDC>;
  return *dcs;
}

// The client rectangle moved to the origin; update regions use these coordinates. For example,
// client {4,23,204,123} gives {0,0,200,100}.
RECT ClientBounds(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Only visible child windows count; a top-level window with WS_EX_TRANSPARENT is painted like any
// other.
bool SeeThrough(const Window& w) {
  return w.parent != nullptr && (w.exStyle & WS_EX_TRANSPARENT) && (w.style & WS_VISIBLE);
}

// Declared ahead because AddToUpdate and InvalidateSeeThrough call each other through
// InvalidateWindowsAbove.
void AddToUpdate(Window& w, HRGN clientRegion);

// What a transparent window shows through changed where `area` (the
// client coordinates of `below`) lies: that part of it is painted again.
void InvalidateSeeThrough(Window& below, HRGN area, Window& transparent) {
  // The area is copied so that the caller's region is not moved. The offset turns client
  // coordinates of `below` into those of `transparent`: with client origins at (100,50) and
  // (130,70), the point (40,30) becomes (10,10).
  Region moved(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(moved.handle, area, nullptr, RGN_COPY);
  const POINT from = ClientOriginOnScreen(below), to = ClientOriginOnScreen(transparent);
  OffsetRgn(moved.handle, from.x - to.x, from.y - to.y);
  AddToUpdate(transparent, moved.handle);
}

// The transparent children of `w` and its transparent siblings above it.
void InvalidateWindowsAbove(Window& w, HRGN area) {
  // Children lie above their parent, so each transparent child sees the change.
  for (Window* c : w.children)
    if (SeeThrough(*c)) InvalidateSeeThrough(w, area, *c);
  if (w.parent == nullptr) return;
  // Siblings are listed topmost first, so only those before `w` lie above it.
  for (Window* sibling : w.parent->children) {
    if (sibling == &w) break;  // the rest lie below
    if (SeeThrough(*sibling)) InvalidateSeeThrough(w, area, *sibling);
  }
}

void AddToUpdate(Window& w, HRGN clientRegion) {
  // The added area is clipped to the client bounds; a null clientRegion means the whole client
  // area.
  const RECT bounds = ClientBounds(w);
  Region clipped(CreateRectRgnIndirect(&bounds));
  if (clientRegion) CombineRgn(clipped.handle, clipped.handle, clientRegion, RGN_AND);
  // An addition that misses the client area changes nothing and wakes no one. This also ends the
  // chain through transparent windows once nothing overlaps.
  if (clipped.Empty()) return;
  if (w.update.handle == nullptr) w.update.Reset(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(w.update.handle, w.update.handle, clipped.handle, RGN_OR);
  // Called after the region is merged, so whatever it wakes already sees the new area.
  Wake(*w.owner);
  InvalidateWindowsAbove(w, clipped.handle);
}

void RemoveFromUpdate(Window& w, HRGN clientRegion) {
  // A null clientRegion validates everything. A subtraction that leaves the region empty keeps its
  // handle, which Empty still reports as nothing due.
  if (w.update.handle == nullptr) return;
  if (clientRegion == nullptr) {
    w.update.Reset();
    return;
  }
  CombineRgn(w.update.handle, w.update.handle, clientRegion, RGN_DIFF);
}

bool PaintDue(const Window& w) {
  // A window with redraw off, or one being destroyed, is never due, whatever its update region
  // holds. A pending frame or internal paint alone makes a window due even with no update area.
  if (w.redrawOff || w.destroying || !VisibleChain(w)) return false;
  return w.frameDue || w.internalPaint || !w.update.Empty();
}

bool Overlap(const Window& a, const Window& b) {
  // IntersectRect returns 0 for an empty intersection, so rectangles that only touch at an edge do
  // not overlap.
  RECT both;
  return IntersectRect(&both, &a.rect, &b.rect) != 0;
}

// A transparent window is painted after its parent and the siblings below
// it that overlap it, of its own thread: it shows them through.
bool WaitsForWindowsBelow(const Window& w) {
  if (!SeeThrough(w)) return false;
  // Only windows of the same owner are waited for, because their paints come through the same
  // queue.
  auto due = [&w](const Window& other) { return other.owner == w.owner && PaintDue(other); };
  if (due(*w.parent)) return true;
  const auto& siblings = w.parent->children;
  // Starting one past `w` in the topmost-first list visits only the siblings below it.
  for (auto it = std::find(siblings.begin(), siblings.end(), &w) + 1; it != siblings.end(); ++it)
    if (due(**it) && Overlap(w, **it)) return true;
  return false;
}

// The window's region moved into the coordinates of a context whose origin
// is at `origin` in window coordinates; nullptr when it has none.
HRGN ShapeAt(const Window& w, POINT origin) {
  // The caller owns the returned region and must delete it. With origin (4,23), as for a client
  // context, the region's point (4,23) becomes (0,0).
  if (w.windowRegion.handle == nullptr) return nullptr;
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(r, w.windowRegion.handle, nullptr, RGN_COPY);
  OffsetRgn(r, -origin.x, -origin.y);
  return r;
}

void TryDeleteRetired(Window& w) {
  // Surfaces whose DeleteObject failed earlier are tried again here; each one is dropped from the
  // list once its deletion succeeds.
  std::erase_if(w.retiredSurfaces, [](HBITMAP b) { return DeleteObject(b) != 0; });
}

// A context on the window's surface; the paint mutex stays locked until
// the context is released. `extraClip` (context coordinates) limits it
// further.
HDC OpenSurfaceDC(HWND window, bool whole, HRGN extraClip) {
  // The state lock is released before the paint mutex is taken. A thread that holds the paint
  // mutex between opening and releasing a context may call functions that take the state lock;
  // waiting for the mutex while holding the state lock could then block both threads.
  WindowPtr w;
  RECT area;
  HRGN shape = nullptr;
  {
    std::lock_guard lock(GetState().lock);
    w = FindShared(window);
    if (!w) return nullptr;
    // With `whole`, the context covers the entire window, frame included; otherwise it covers the
    // client rectangle in window coordinates.
    area = whole ? RECT{0, 0, w->Width(), w->Height()} : w->client;
    shape = ShapeAt(*w, POINT{area.left, area.top});
  }
  w->paintMutex.lock();
  HDC dc = CreateSurfaceDC(w->surface, area);
  // On failure, the mutex and the shape region are given back, so nothing stays locked.
  if (dc == nullptr) {
    w->paintMutex.unlock();
    if (shape) DeleteObject(shape);
    return nullptr;
  }
  if (extraClip) {
    // extraClip remains the caller's region. When there is a shape, extraClip is intersected into
    // it; otherwise extraClip is used directly. Only a region made here is deleted.
    if (shape)
      CombineRgn(shape, shape, extraClip, RGN_AND);
    else
      shape = extraClip;
  }
  if (shape) SetSystemClip(dc, shape);
  if (shape && shape != extraClip) DeleteObject(shape);
  std::lock_guard lock(GetState().lock);
  // The paint mutex stays locked on return; this entry is how ReleaseDC finds the window whose
  // mutex it unlocks.
  OpenDCs()[dc] = OpenDC{w};
  return dc;
}

// Taking the flags and the update region under the state lock clears them, so the same area does
// not produce a second WM_PAINT. The result is an empty region, never null: a paint due only to
// internalPaint gives rcPaint {0,0,0,0}.
void ClearDue(Window& w, bool* frame, bool* erase, Region* update) {
  *frame = std::exchange(w.frameDue, false);
  *erase = std::exchange(w.eraseDue, false);
  w.internalPaint = false;
  const RECT bounds = ClientBounds(w);
  update->Reset(CreateRectRgn(0, 0, 0, 0));
  if (w.update.handle) CombineRgn(update->handle, w.update.handle, nullptr, RGN_COPY);
  Region inside(CreateRectRgnIndirect(&bounds));
  CombineRgn(update->handle, update->handle, inside.handle, RGN_AND);
  w.update.Reset();
}

// A window's surface and where it is drawn in its root's composite.
struct Layer {
  WindowPtr window;
  POINT offset;   // of the window's corner in the root
  Region clip;    // root coordinates
};

// The layers of a root window, bottom first: the window, then its visible
// children from the bottom up, each clipped by its parents and its region.
void CollectLayers(Window& w, HRGN parentClip, std::vector<Layer>& layers) {
  // For example, a child at (10,30) in its root, 50 by 20 pixels, gets the clip (10,30)-(60,50)
  // before its parent's clip and its own region cut it down.
  const POINT at = OffsetInRoot(w);
  Layer layer{FindShared(w.handle), at, Region(CreateRectRgn(at.x, at.y, at.x + w.Width(), at.y + w.Height()))};
  if (parentClip) CombineRgn(layer.clip.handle, layer.clip.handle, parentClip, RGN_AND);
  // An origin of -at moves the window region from window coordinates into root coordinates.
  if (HRGN shape = ShapeAt(w, POINT{-at.x, -at.y})) {
    CombineRgn(layer.clip.handle, layer.clip.handle, shape, RGN_AND);
    DeleteObject(shape);
  }
  // Children are clipped to this window's client area, within its own clip.
  Region inner(CreateRectRgn(at.x + w.client.left, at.y + w.client.top, at.x + w.client.right,
                             at.y + w.client.bottom));
  CombineRgn(inner.handle, inner.handle, layer.clip.handle, RGN_AND);
  layers.push_back(std::move(layer));
  // Children are stored topmost first, so reverse order yields bottom first. A hidden child is
  // skipped together with all of its descendants.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if ((*it)->style & WS_VISIBLE) CollectLayers(**it, inner.handle, layers);
}

// Draws the layers into a picture whose corner lies at `origin` in the
// root; each surface is locked only while it is copied.
void DrawLayers(HDC to, std::vector<Layer>& layers, POINT origin) {
  // Layers come bottom first, so each later layer overwrites the ones beneath it.
  for (Layer& layer : layers) {
    std::lock_guard paint(layer.window->paintMutex);
    if (layer.window->surface == nullptr) continue;
    BITMAP info;
    GetObject(layer.window->surface, sizeof info, &info);
    HDC from = CreateSurfaceDC(layer.window->surface, RECT{0, 0, info.bmWidth, info.bmHeight});
    // The clip is moved in place, so a layer list can be drawn only once.
    OffsetRgn(layer.clip.handle, -origin.x, -origin.y);
    SetSystemClip(to, layer.clip.handle);
    // The whole surface is copied; the clip leaves only the layer's visible part.
    BitBlt(to, layer.offset.x - origin.x, layer.offset.y - origin.y, info.bmWidth, info.bmHeight, from, 0,
           0, SRCCOPY);
    DeleteDC(from);
  }
}

// Copies `size` of one picture into another, within `clip`.
void CopyPicture(HBITMAP from, HBITMAP to, const RECT& size, HRGN clip) {
  // `size` starts at (0,0); `clip` is in the coordinates of the target context.
  HDC source = CreateSurfaceDC(from, size);
  HDC target = CreateSurfaceDC(to, size);
  SetSystemClip(target, clip);
  BitBlt(target, 0, 0, size.right, size.bottom, source, 0, 0, SRCCOPY);
  DeleteDC(target);
  DeleteDC(source);
}

// Before a transparent window paints, the part of its client area to be
// painted gets what lies beneath it: its parent and the siblings below.
void CopyBackdrop(HWND window, HRGN clientUpdate) {
  // Runs before BeginPaint opens the context, because it locks the window's paint mutex itself and
  // that mutex is then still free.
  std::vector<Layer> below;
  WindowPtr w;
  POINT at;
  RECT client, size;
  {
    std::lock_guard lock(GetState().lock);
    w = FindShared(window);
    if (!w || !SeeThrough(*w)) return;
    CollectLayers(*RootOf(*w), nullptr, below);
    const auto mine = std::find_if(below.begin(), below.end(), [&](const Layer& l) { return l.window == w; });
    // In the bottom-first list, the layers before the window are those beneath it. If the window
    // is not found, `mine` is end() and nothing is removed.
    const auto count = static_cast<size_t>(mine - below.begin());
    while (below.size() > count) below.pop_back();  // the window itself and all above it
    at = OffsetInRoot(*w);
    client = w->client;
    // At least 1 by 1, so CreateBitmap is never asked for an empty picture.
    size = RECT{0, 0, std::max(w->Width(), 1), std::max(w->Height(), 1)};
  }
  HBITMAP picture = CreateBitmap(size.right, size.bottom, 1, 32, nullptr);
  HDC to = CreateSurfaceDC(picture, size);
  // Drawing with origin `at` puts the picture in the window's own coordinates.
  DrawLayers(to, below, at);
  DeleteDC(to);
  Region area(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(area.handle, clientUpdate, nullptr, RGN_COPY);
  // clientUpdate is in client coordinates; shifting it by the client origin matches the picture.
  // With the client at (4,23), the update's (0,0) becomes (4,23).
  OffsetRgn(area.handle, client.left, client.top);
  {
    std::lock_guard paint(w->paintMutex);
    // The surface is checked again under the paint mutex, since it may have been destroyed after
    // the state lock was released.
    if (w->surface != nullptr) CopyPicture(picture, w->surface, size, area.handle);
  }
  DeleteObject(picture);
}

}  // namespace

void InvalidateWhole(Window& w, bool erase, bool frame) {
  AddToUpdate(w, nullptr);
  // Flags are OR-ed, so an earlier erase or frame request survives a later call that passes false.
  w.eraseDue = w.eraseDue || erase;
  w.frameDue = w.frameDue || frame;
}

void InvalidateResized(Window& w, const RECT& oldClient) {
  const int oldWidth = oldClient.right - oldClient.left, oldHeight = oldClient.bottom - oldClient.top;
  const int width = w.client.right - w.client.left, height = w.client.bottom - w.client.top;
  const UINT classStyle = w.windowClass.style;
  // A class with CS_HREDRAW or CS_VREDRAW repaints everything when that dimension changes.
  if ((width != oldWidth && (classStyle & CS_HREDRAW)) || (height != oldHeight && (classStyle & CS_VREDRAW))) {
    InvalidateWhole(w, true, true);
    return;
  }
  w.frameDue = true;
  Region uncovered(CreateRectRgn(0, 0, 0, 0));
  // Only newly uncovered strips are added. Growing from 200x100 to 250x120 adds (200,0)-(250,120)
  // and (0,100)-(250,120).
  if (width > oldWidth) {
    Region strip(CreateRectRgn(oldWidth, 0, width, height));
    CombineRgn(uncovered.handle, uncovered.handle, strip.handle, RGN_OR);
  }
  if (height > oldHeight) {
    Region strip(CreateRectRgn(0, oldHeight, width, height));
    CombineRgn(uncovered.handle, uncovered.handle, strip.handle, RGN_OR);
  }
  // Shrinking uncovers nothing. The owner is woken here because AddToUpdate, which would wake it,
  // is not called, yet the frame is still due.
  if (uncovered.Empty()) {
    Wake(*w.owner);
    return;
  }
  AddToUpdate(w, uncovered.handle);
  // Erasing is asked for only when something was uncovered.
  w.eraseDue = true;
}

bool TakePaintMessage(ThreadQueue& q, MSG* msg, HWND filter) {
  for (Window* w : q.windows) {
    if (filter && w->handle != filter) continue;
    // A filtered request takes its window even if it would otherwise wait for windows below.
    // Nothing is cleared here, so the same window keeps coming back until BeginPaint or
    // ValidateRect clears what is due.
    if (!PaintDue(*w) || (filter == nullptr && WaitsForWindowsBelow(*w))) continue;
    *msg = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), GetState().cursor};
    return true;
  }
  return false;
}

void ReplaceSurface(Window& w) {
  int width, height;
  {
    std::lock_guard lock(GetState().lock);
    // The size is read under the state lock; the copy needs only the paint mutex.
    width = std::max(w.Width(), 1);
    height = std::max(w.Height(), 1);
  }
  std::lock_guard paint(w.paintMutex);
  HBITMAP next = CreateBitmap(width, height, 1, 32, nullptr);
  if (w.surface) {
    // The old contents are kept at the top-left corner of the new surface.
    HDC from = CreateSurfaceDC(w.surface, RECT{0, 0, width, height});
    HDC to = CreateSurfaceDC(next, RECT{0, 0, width, height});
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    DeleteDC(from);
    DeleteDC(to);
    // A surface that cannot be deleted yet is kept and retried by TryDeleteRetired.
    if (!DeleteObject(w.surface)) w.retiredSurfaces.push_back(w.surface);
  }
  w.surface = next;
  TryDeleteRetired(w);
}

void DestroySurface(Window& w) {
  std::lock_guard paint(w.paintMutex);
  if (w.surface && !DeleteObject(w.surface)) w.retiredSurfaces.push_back(w.surface);
  w.surface = nullptr;
  TryDeleteRetired(w);
}

void NotifyPainted(HWND window) {
  HWND root = nullptr;
  {
    std::lock_guard lock(GetState().lock);
    Window* w = Find(window);
    if (w == nullptr) return;
    // The display is told about the root, because it shows composites of top-level windows. It is
    // called after the state lock is released.
    root = RootOf(*w)->handle;
  }
  Display().Painted(root);
}

}  // namespace detail

using namespace detail;

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  std::lock_guard lock(GetState().lock);
  Window* w = Find(window);
  if (w == nullptr) return 0;
  // The region is in client coordinates; a null region means the whole client area.
  AddToUpdate(*w, region);
  w->eraseDue = w->eraseDue || erase;
  return 1;
}

BOOL InvalidateRect(HWND window, const RECT* r, BOOL erase) {
  // InvalidateRgn takes the state lock itself, so this only builds the region.
  Region region(r ? CreateRectRgnIndirect(r) : nullptr);
  return InvalidateRgn(window, region.handle, erase);
}

BOOL ValidateRect(HWND window, const RECT* r) {
  std::lock_guard lock(GetState().lock);
  Window* w = Find(window);
  if (w == nullptr) return 0;
  Region region(r ? CreateRectRgnIndirect(r) : nullptr);
  RemoveFromUpdate(*w, region.handle);
  // Only a null rectangle also clears the pending frame, erase and internal paint. A partial
  // validation leaves those flags, so the window can still get WM_PAINT.
  if (r == nullptr) w->internalPaint = w->frameDue = w->eraseDue = false;
  return 1;
}

BOOL GetUpdateRect(HWND window, RECT* r, BOOL) {
  std::lock_guard lock(GetState().lock);
  Window* w = Find(window);
  if (w == nullptr) return 0;
  // The erase argument is ignored. `r` may be null, for a caller that only asks whether anything
  // is due.
  RECT box{};
  if (w->update.handle) GetRgnBox(w->update.handle, &box);
  if (r) *r = box;
  return !IsRectEmpty(&box);
}

int GetUpdateRgn(HWND window, HRGN region, BOOL) {
  std::lock_guard lock(GetState().lock);
  Window* w = Find(window);
  if (w == nullptr) return ERROR;
  // With no update region, `region` is emptied and NULLREGION is returned; otherwise the result is
  // CombineRgn's region type.
  if (w->update.handle == nullptr) return SetRectRgn(region, 0, 0, 0, 0) ? NULLREGION : ERROR;
  return CombineRgn(region, w->update.handle, nullptr, RGN_COPY);
}

BOOL UpdateWindow(HWND window) {
  bool due = false;
  {
    std::lock_guard lock(GetState().lock);
    Window* w = Find(window);
    if (w == nullptr) return 0;
    due = PaintDue(*w);
  }
  // Sent outside the lock, because the window procedure runs during the send. Nothing is sent when
  // nothing is due.
  if (due) SendMessage(window, WM_PAINT, 0, 0);
  return 1;
}

BOOL RedrawWindow(HWND window, const RECT* r, HRGN region, UINT flags) {
  std::vector<HWND> targets{window};
  {
    std::lock_guard lock(GetState().lock);
    Window* w = Find(window);
    if (w == nullptr) return 0;
    // An HRGN takes precedence over a RECT; only a region made here is owned by `given`.
    Region given(region ? nullptr : (r ? CreateRectRgnIndirect(r) : nullptr));
    HRGN area = region ? region : given.handle;
    std::vector<Window*> all{w};
    // Breadth first over all descendants: the vector grows while it is walked by index.
    for (size_t i = 0; (flags & RDW_ALLCHILDREN) && i < all.size(); ++i)
      for (Window* c : all[i]->children) all.push_back(c);
    for (Window* each : all) {
      // Only the window itself gets the given area; each descendant gets its whole client area.
      HRGN part = each == w ? area : nullptr;
      if (flags & RDW_INVALIDATE) {
        AddToUpdate(*each, part);
        if (flags & RDW_ERASE) each->eraseDue = true;
        if (flags & RDW_FRAME) each->frameDue = true;
      }
      if (flags & RDW_INTERNALPAINT) each->internalPaint = true;
      // Validation runs after invalidation, and NOFRAME and NOERASE run last, so in each pair the
      // clearing flag wins.
      if (flags & RDW_VALIDATE) RemoveFromUpdate(*each, part);
      if (flags & RDW_NOFRAME) each->frameDue = false;
      if (flags & RDW_NOERASE) each->eraseDue = false;
      if (each != w) targets.push_back(each->handle);
    }
    // An internal paint alone does not go through AddToUpdate, so it would wake no one otherwise.
    if (flags & RDW_INTERNALPAINT) Wake(*w->owner);
  }
  // Done outside the lock, because UpdateWindow takes the lock and sends WM_PAINT.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    for (HWND each : targets) UpdateWindow(each);
  return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  bool frame = false, erase = false;
  Region update;
  {
    std::lock_guard lock(GetState().lock);
    Window* w = Find(window);
    if (w == nullptr) return nullptr;
    ClearDue(*w, &frame, &erase, &update);
  }
  // The frame is painted first, then the backdrop is copied, and only then is the client context
  // opened and its paint mutex locked.
  if (frame) SendMessage(window, WM_NCPAINT, 1, 0);
  CopyBackdrop(window, update.handle);
  // Clipped to the update region, so drawing outside the area to be painted does not reach the
  // surface.
  HDC dc = OpenSurfaceDC(window, false, update.handle);
  if (dc == nullptr) return nullptr;
  paint->hdc = dc;
  GetRgnBox(update.handle, &paint->rcPaint);
  // fErase is nonzero when an erase was due and WM_ERASEBKGND returned 0, meaning the background
  // was not erased.
  paint->fErase = erase ? !SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : 0;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  // ReleaseDC unlocks the paint mutex that BeginPaint left locked, and tells the display.
  return paint && ReleaseDC(window, paint->hdc);
}

// With no window: a screen-compatible context for measuring (full colour,
// the screen's fonts and metrics); what is drawn on it goes nowhere.
HDC GetDC(HWND window) {
  // A window context is clipped only by the window region, and its paint mutex stays held until
  // ReleaseDC.
  if (window != nullptr) return OpenSurfaceDC(window, false, nullptr);
  HDC dc = CreateDisplayDC();
  std::lock_guard lock(GetState().lock);
  // Registered with no window, so ReleaseDC deletes it without unlocking anything.
  OpenDCs()[dc] = OpenDC{nullptr};
  return dc;
}
HDC GetWindowDC(HWND window) { return OpenSurfaceDC(window, true, nullptr); }

int ReleaseDC(HWND, HDC dc) {
  WindowPtr w;
  {
    std::lock_guard lock(GetState().lock);
    auto it = OpenDCs().find(dc);
    // A context not handed out here returns 0 and is left alone.
    if (it == OpenDCs().end()) return 0;
    w = it->second.window;
    OpenDCs().erase(it);
  }
  DeleteDC(dc);
  if (!w) return 1;  // a screen context
  // Once the context is deleted, surfaces that could not be deleted earlier are tried again.
  TryDeleteRetired(*w);
  // Unlocked before the display is told, so the display can take the mutex while it composes the
  // window.
  w->paintMutex.unlock();
  NotifyPainted(w->handle);
  return 1;
}

HBITMAP ComposeWindow(HWND topLevel) {
  std::vector<Layer> layers;
  RECT size;
  {
    std::lock_guard lock(GetState().lock);
    Window* w = Find(topLevel);
    if (w == nullptr) return nullptr;
    // Any window stands for its root; the caller owns the returned bitmap.
    w = RootOf(*w);
    size = RECT{0, 0, std::max(w->Width(), 1), std::max(w->Height(), 1)};
    // Layers are collected under the state lock but drawn after it is released, and each surface
    // is locked in turn.
    CollectLayers(*w, nullptr, layers);
  }
  HBITMAP picture = CreateBitmap(size.right, size.bottom, 1, 32, nullptr);
  HDC to = CreateSurfaceDC(picture, size);
  DrawLayers(to, layers, POINT{0, 0});
  DeleteDC(to);
  return picture;
}

BOOL SaveWindowScreenshot(HWND topLevel, const std::string& pngPath) {
  HBITMAP picture = ComposeWindow(topLevel);
  if (picture == nullptr) return 0;
  const BOOL saved = SaveBitmapToPng(picture, pngPath);
  // The composite is deleted whether or not saving succeeded.
  DeleteObject(picture);
  return saved;
}

BOOL ComposePopupOnto(HBITMAP picture, HWND topLevel, HWND popup) {
  HBITMAP popupPicture = ComposeWindow(popup);
  if (popupPicture == nullptr) return 0;
  RECT under, over;
  GetWindowRect(topLevel, &under);
  GetWindowRect(popup, &over);
  HDC to = CreateCompatibleDC(nullptr);
  HDC from = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTo = SelectObject(to, picture);
  HGDIOBJ oldFrom = SelectObject(from, popupPicture);
  // The popup goes at its offset from the top-level window: with the top-level window at (100,100)
  // and the popup at (150,180), it is drawn at (50,80). `picture` stays the caller's.
  BitBlt(to, over.left - under.left, over.top - under.top, over.right - over.left, over.bottom - over.top, from, 0,
         0, SRCCOPY);
  // The previous selections are restored before the contexts are deleted.
  SelectObject(to, oldTo);
  SelectObject(from, oldFrom);
  DeleteDC(to);
  DeleteDC(from);
  DeleteObject(popupPicture);
  return 1;
}

}  // namespace qelo::win
