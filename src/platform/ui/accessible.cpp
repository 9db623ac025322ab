/*
 * Gives a custom window control an accessibility (IAccessible) object. On WM_GETOBJECT for the
 * client area, the control creates one AccessibleObject that wraps the system's standard
 * accessible object for its window, and hands it out through LresultFromObject. Each query takes a
 * fresh AccessibleInfo from the control's Describe. From it the object answers for the control
 * itself (CHILDID_SELF) and for its items (child ids 1 to the item count), and passes every other
 * id to the standard object. A default action is posted back to the window as a registered
 * message, which then sends BM_CLICK. On WM_DESTROY or the control's destruction, Disconnect cuts
 * the object off, so later calls get RPC_E_DISCONNECTED while clients may still hold references.
 */
#include "platform/ui/accessible.h"

#include <new>
#include <stdexcept>

#include "platform/ui/modal_state.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/guids.h"

namespace ui {

namespace {

// Converts ANSI code page text to a new BSTR that the caller owns. A first call measures the wide
// length and a second fills it.
HRESULT Text(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  *out = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (!*out) return E_OUTOFMEMORY;
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), *out, n);
  return S_OK;
}

// A default action on its way to the control; registered, so that no control kind's own
// messages can clash with it.
UINT DefaultActionMessage() {
  // Registered once and cached. Every caller of the same name gets the same number, or 0 if
  // registration fails.
  static const UINT message = RegisterWindowMessageA("QbAccessibleDefaultAction");
  return message;
}

// S_FALSE with a null BSTR tells the client the property has no value, which is not an error.
HRESULT NoText(BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_FALSE;
}

// The COM boundary: nothing thrown leaves a method.
template <typename F>
HRESULT Guard(F f) noexcept {
  // A bad_alloc becomes E_OUTOFMEMORY and any other exception E_FAIL.
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

// The object a control hands out. The control holds one reference while its window lives; each
// client holds its own. Once disconnected it answers RPC_E_DISCONNECTED.
class AccessibleObject final : public IAccessible, public IOleWindow {
 public:
  // Starts with one reference, the control's own.
  AccessibleObject(const AccessibleControl& owner, HWND hwnd, ComPtr<IAccessible> standard)
      : owner_(&owner), hwnd_(hwnd), standard_(std::move(standard)) {}
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  // After this, owner_ is null, so every method answers RPC_E_DISCONNECTED, and the standard
  // object is released now rather than when the last client lets go.
  void Disconnect() {
    owner_ = nullptr;
    standard_.Reset();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IUnknown and IDispatch are both handed out as the IAccessible base, so identity comparisons
    // see one pointer. IOleWindow gets its own.
    if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidDispatch) || IsEqualIID(iid, kIidAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(iid, kIidOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // At zero the object deletes itself. The destructor is private, so this is the only way it is
    // destroyed.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: no type information; clients use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = owner_ ? hwnd_ : nullptr;
    return owner_ ? S_OK : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IAccessible: what the control knows.
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return Answer([&](const AccessibleInfo* info) {
      if (!count) return E_POINTER;
      // A control with no items of its own lets the standard object count the children.
      if (info->items.empty()) return standard_->get_accChildCount(count);
      *count = static_cast<long>(info->items.size());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (!out) return E_POINTER;
      // Only the ids of the control's items are answered here. Every other id, CHILDID_SELF
      // included, goes to the standard object.
      if (!Item(*info, child)) return standard_->get_accChild(child, out);
      *out = nullptr;
      return S_FALSE;  // a simple element: the caller asks this object about it
    });
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
    return Answer([&](const AccessibleInfo* info) {
      // An empty name answers S_FALSE; the standard object's name is not used then either.
      if (Self(child)) return info->name.empty() ? NoText(out) : Text(info->name, out);
      if (const auto* item = Item(*info, child)) return Text(item->name, out);
      return standard_->get_accName(child, out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (Self(child)) return info->value ? Text(*info->value, out) : NoText(out);
      if (Item(*info, child)) return NoText(out);
      return standard_->get_accValue(child, out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (!out) return E_POINTER;
      if (!Self(child) && !Item(*info, child)) return standard_->get_accRole(child, out);
      VariantInit(out);
      out->vt = VT_I4;
      // All items share one role, item_role.
      out->lVal = Self(child) ? info->role : info->item_role;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (!out) return E_POINTER;
      if (!Self(child) && !Item(*info, child)) return standard_->get_accState(child, out);
      VariantInit(out);
      out->vt = VT_I4;
      // Items are always read-only. The control's own state is put together by State.
      out->lVal = Self(child) ? State(*info) : STATE_SYSTEM_READONLY;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (Self(child)) {
        // owner_ is known to be non-null here, since Answer has checked it.
        const std::string& shortcut = owner_->AccessibleShortcut();
        return shortcut.empty() ? NoText(out) : Text(shortcut, out);
      }
      if (Item(*info, child)) return NoText(out);
      return standard_->get_accKeyboardShortcut(child, out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
    return Answer([&](const AccessibleInfo* info) {
      if (Self(child)) return info->default_action.empty() ? NoText(out) : Text(info->default_action, out);
      if (Item(*info, child)) return NoText(out);
      return standard_->get_accDefaultAction(child, out);
    });
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return Answer([&](const AccessibleInfo* info) {
      if (!Self(child)) return Item(*info, child) ? DISP_E_MEMBERNOTFOUND : standard_->accDoDefaultAction(child);
      if (info->default_action.empty()) return DISP_E_MEMBERNOTFOUND;
      // Nothing is posted when CanBeWorked refuses the window. HandleAccessibleMessage asks again
      // when the message arrives.
      if (!CanBeWorked(hwnd_)) return E_FAIL;
      // Posted: the click may run for long (Start runs a whole download), the caller goes on.
      // The control asks again when the request arrives, as a box may have come up meanwhile.
      return PostMessageA(hwnd_, DefaultActionMessage(), 0, 0) ? S_OK : E_FAIL;
    });
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return Answer([&](const AccessibleInfo* info) {
      const auto* item = Item(*info, child);
      if (!item) return standard_->accLocation(left, top, width, height, child);
      if (!left || !top || !width || !height) return E_POINTER;
      // Item places are in client coordinates. Only the corner is moved to screen coordinates,
      // since width and height stay the same.
      POINT corner{item->place.left, item->place.top};
      ClientToScreen(hwnd_, &corner);
      *left = corner.x;
      *top = corner.y;
      *width = item->place.right - item->place.left;
      *height = item->place.bottom - item->place.top;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
    return Answer([&](const AccessibleInfo* info) {
      // The standard object decides whether the point is on the control at all. The items are
      // searched only when it answers the control itself.
      const HRESULT hr = standard_->accHitTest(x, y, out);
      if (hr != S_OK || !out || out->vt != VT_I4 || out->lVal != CHILDID_SELF) return hr;
      // On the control itself: which of its items lies there.
      POINT at{x, y};
      ScreenToClient(hwnd_, &at);
      // Example: a point in the second item's rectangle sets lVal to 2. If items overlap, the last
      // one wins, since the loop does not stop. A point in no item keeps CHILDID_SELF.
      for (size_t i = 0; i < info->items.size(); ++i)
        if (PtInRect(&info->items[i].place, at)) out->lVal = static_cast<long>(i + 1);
      return S_OK;
    });
  }

  // IAccessible: the standard object's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
    return Standard([&] { return standard_->get_accParent(out); });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
    return Answer([&](const AccessibleInfo* info) {
      // Only items have descriptions of their own. The control's description comes from the
      // standard object.
      if (const auto* item = Item(*info, child))
        return item->description.empty() ? NoText(out) : Text(item->description, out);
      return standard_->get_accDescription(child, out);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
    return Standard([&] { return standard_->get_accHelp(child, out); });
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return Standard([&] { return standard_->get_accHelpTopic(file, child, topic); });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
    return Standard([&] { return standard_->get_accFocus(out); });
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
    return Standard([&] { return standard_->get_accSelection(out); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return Standard([&] { return standard_->accSelect(flags, child); });
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* out) override {
    return Standard([&] { return standard_->accNavigate(direction, start, out); });
  }
  // Names and values cannot be set from outside.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~AccessibleObject() = default;

  static bool Self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  static const AccessibleInfo::Item* Item(const AccessibleInfo& info, const VARIANT& child) {
    // Item ids are 1-based, since 0 is CHILDID_SELF. Example: with 3 items, id 3 gives items[2],
    // and id 4, or any id that is not a VT_I4, gives null.
    if (child.vt != VT_I4 || child.lVal < 1 || static_cast<size_t>(child.lVal) > info.items.size()) return nullptr;
    return &info.items[static_cast<size_t>(child.lVal) - 1];
  }

  long State(const AccessibleInfo& info) const {
    long state = info.state;
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    if (!enabled) state |= STATE_SYSTEM_UNAVAILABLE;
    if (!IsWindowVisible(hwnd_)) state |= STATE_SYSTEM_INVISIBLE;
    // Reported as focusable only while the window is enabled.
    if (info.focusable && enabled) state |= STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == hwnd_) state |= STATE_SYSTEM_FOCUSED;
    // Cut off by the window's edge: the standard object knows.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT standard{};
    VariantInit(&standard);
    // Only the offscreen bit is taken from the standard answer. VariantClear then frees whatever
    // that answer held.
    if (SUCCEEDED(standard_->get_accState(self, &standard)) && standard.vt == VT_I4)
      state |= standard.lVal & STATE_SYSTEM_OFFSCREEN;
    VariantClear(&standard);
    return state;
  }

  // A method of ours: the description is taken now, while the control is known to be there.
  template <typename F>
  HRESULT Answer(F f) {
    return Guard([&] {
      if (!owner_) return RPC_E_DISCONNECTED;
      // Describe runs once per query, so each answer reflects the control as it is now. The local
      // copy stays valid however long f takes.
      const AccessibleInfo info = owner_->Describe();
      return f(&info);
    });
  }
  template <typename F>
  HRESULT Standard(F f) {
    // Pass-through methods need no description, only the disconnected check.
    return Guard([&] { return owner_ ? f() : RPC_E_DISCONNECTED; });
  }

  // Changed only with interlocked calls, since clients may AddRef and Release from other threads.
  LONG references_ = 1;
  const AccessibleControl* owner_;
  HWND hwnd_;
  ComPtr<IAccessible> standard_;
};

AccessibleInfo AccessibleControl::Describe() const {
  AccessibleInfo info = DescribeAccessible();
  // A non-empty name set on the control replaces the name DescribeAccessible gives.
  if (!name_.empty()) info.name = name_;
  return info;
}

// An object still held by a client is cut off before the control it points to is gone.
AccessibleControl::~AccessibleControl() { Disconnect(); }

void AccessibleControl::Disconnect() {
  if (!object_) return;
  // object_ is cleared first, so a later WM_GETOBJECT builds a new object rather than handing out
  // this one.
  AccessibleObject* object = std::exchange(object_, nullptr);
  object->Disconnect();
  // Clients in other processes are cut off too; their calls fail from now on.
  CoDisconnectObject(static_cast<IAccessible*>(object), 0);
  // Drops the control's own reference. The object lives on while clients still hold theirs.
  object->Release();
}

std::optional<LRESULT> AccessibleControl::HandleAccessibleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The msg != 0 test keeps a failed registration, which yields 0, from matching message 0.
  if (msg == DefaultActionMessage() && msg != 0) {
    // Sent, so the click runs now on the window's thread. CanBeWorked is asked again, since things
    // may have changed after the request was posted.
    if (CanBeWorked(hwnd)) SendMessageA(hwnd, BM_CLICK, 0, 0);
    return 0;
  }
  switch (msg) {
    case WM_GETOBJECT: {
      // The object id comes as a 32-bit value, whatever the width of lParam.
      if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
      // Made once and kept. Later requests hand out the same object, each with a new reference
      // taken by LresultFromObject.
      if (!object_) {
        ComPtr<IAccessible> standard;
        // Without the standard object there is nothing to pass other ids to, so the message is
        // left to default handling.
        if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, kIidAccessible, standard.PutVoid())) || !standard)
          return std::nullopt;
        // With nothrow, a failed allocation leaves the message to default handling instead of
        // throwing out of the window procedure.
        object_ = new (std::nothrow) AccessibleObject(*this, hwnd, std::move(standard));
        if (!object_) return std::nullopt;
      }
      return LresultFromObject(kIidAccessible, wp, static_cast<IAccessible*>(object_));
    }
    case WM_DESTROY:
      // Clients that outlive the window get RPC_E_DISCONNECTED from then on.
      Disconnect();
      return std::nullopt;  // the kind's own handling goes on
    default:
      return std::nullopt;
  }
}

}  // namespace ui
