// The root of Domkit's object model: run-time type identity and an intrusive, atomic reference
// count, plus TSPtr, the smart pointer that holds such objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "tessera/domkit_export.h"

namespace Tessera {

using TSTypeID = std::uint32_t;

// Type identities of Domkit's classes. Derived classes in other libraries answer isA() for
// these as well as for their own identity.
inline constexpr TSTypeID kTSObjectTypeID = 0x74DC3393;
inline constexpr TSTypeID kTSNodeTypeID = 0x90AF0240;
inline constexpr TSTypeID kTSParentNodeTypeID = 0xA4EBD8C4;
inline constexpr TSTypeID kTSElementTypeID = 0xD31942AA;
inline constexpr TSTypeID kTSDocumentTypeID = 0xF6B431AF;
inline constexpr TSTypeID kTSTextTypeID = 0x3C5E81D0;
inline constexpr TSTypeID kTSXmlParserTypeID = 0x1B07F4E2;

class DOMKIT_API TSObject {
 public:
  TSObject() = default;
  TSObject(const TSObject&) = delete;
  TSObject& operator=(const TSObject&) = delete;
  virtual ~TSObject();

  virtual TSTypeID getTypeID() const { return kTSObjectTypeID; }
  virtual bool isA(TSTypeID id) const { return id == kTSObjectTypeID; }
  virtual const char* getTypeName() const { return "TSObject"; }

  void addRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object when the last reference goes; a count that was never raised (an object
  // created on the stack or owned elsewhere) must not be released.
  void release() const {
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
  }
  std::int32_t getRefCount() const { return refCount_.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<std::int32_t> refCount_{0};
};

// Holds one reference to a TSObject (or a class derived from it).
template <class T>
class TSPtr {
 public:
  TSPtr() = default;
  TSPtr(std::nullptr_t) {}
  TSPtr(T* object) : object_(object) { acquire(); }
  TSPtr(const TSPtr& other) : object_(other.object_) { acquire(); }
  TSPtr(TSPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  TSPtr(const TSPtr<U>& other) : object_(other.get()) {
    acquire();
  }
  ~TSPtr() { reset(); }

  TSPtr& operator=(TSPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  void reset() {
    if (object_ != nullptr) std::exchange(object_, nullptr)->release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const TSPtr& other) const { return object_ == other.object_; }
  bool operator==(const T* other) const { return object_ == other; }

 private:
  void acquire() {
    if (object_ != nullptr) object_->addRef();
  }
  T* object_ = nullptr;
};

}  // namespace Tessera
