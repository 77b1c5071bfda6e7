#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace vantrel::platform::linux_impl {

// Owns one GLib value through the function that releases it.
template <auto Release>
struct GlibRelease {
  void operator()(auto* value) const { Release(value); }
};
template <class T, auto Release>
using GlibPtr = std::unique_ptr<T, GlibRelease<Release>>;

using GCharPtr = GlibPtr<gchar, g_free>;
using GBytesPtr = GlibPtr<GBytes, g_bytes_unref>;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GHashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using GHashTablePtr = std::unique_ptr<GHashTable, GHashTableUnref>;

// A GList that owns a reference to each of its GObjects.
struct GObjectListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using GObjectListPtr = std::unique_ptr<GList, GObjectListFree>;

// Collects a GError out-parameter: `GErrorSlot e; f(..., e.out()); if (e) ...`.
class GErrorSlot {
 public:
  GError** out() { return &raw_; }
  explicit operator bool() const { return raw_ != nullptr; }
  const GError* get() const { return raw_; }
  GErrorPtr take() { return GErrorPtr(std::exchange(raw_, nullptr)); }
  ~GErrorSlot() { GErrorPtr{raw_}; }
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;

 private:
  GError* raw_ = nullptr;
};

}  // namespace vantrel::platform::linux_impl
