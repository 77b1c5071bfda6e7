/*
 * Stores, reads and erases text secrets in the desktop secret service through libsecret, with each
 * item keyed by a service and an account attribute under one schema. Every operation opens its own
 * service connection with connect and builds its attributes with attributes_of. read and erase
 * then use search, which never unlocks anything, while write first checks that the default
 * collection is unlocked. Failures come back as SecretFailure: unavailable when the store cannot
 * be reached or is locked, failed for anything else. system_secret_store hands out a single
 * function-local instance.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <string>

#include "platform/linux/glib_ptr.h"

namespace vantrel::platform {

namespace {

using namespace linux_impl;
using Kind = SecretFailure::Kind;

// The same schema is passed to search, store and clear, so items written here are the ones later
// found and removed; the entry with a null name ends the attribute list.
const SecretSchema kSchema = {
    "org.vantrel.Token",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Releases the reference held on a SecretValue, whether it came from secret_item_get_secret or
// from secret_value_new.
struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Errors that mean the store itself is out of reach (no bus, no service, locked) rather than a failed
// operation.
bool means_unavailable(const GError* error) {
  // Within libsecret's own error domain, only a locked store counts as unavailable; any other
  // secret error is an operation that failed.
  if (error->domain == SECRET_ERROR) return error->code == SECRET_ERROR_IS_LOCKED;
  return error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR;
}

// Worked case: a D-Bus error gives Kind::unavailable, and a SecretError other than IS_LOCKED gives
// Kind::failed; either way the GError's message is the text.
SecretFailure failure_of(const GError* error) {
  return {means_unavailable(error) ? Kind::unavailable : Kind::failed, error->message};
}

const SecretFailure kLocked{Kind::unavailable, "связка ключей заблокирована"};

SecretResult<GObjectPtr<SecretService>> connect() {
  GErrorSlot error;
  GObjectPtr<SecretService> service(
      secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
  // A null service with no GError is also reported as unavailable, with a fixed text, so callers
  // never receive an empty handle.
  if (error || !service) return SecretFailure{Kind::unavailable, error ? error.get()->message : "нет ответа"};
  return service;
}

// Takes std::string, not string_view, so that c_str() hands libsecret NUL-terminated text; the
// callers convert their views first.
GHashTablePtr attributes_of(const std::string& service, const std::string& account) {
  return GHashTablePtr(
      secret_attributes_build(&kSchema, "service", service.c_str(), "account", account.c_str(), nullptr));
}

// Matching items, found without unlocking anything (an unlock would wait on a prompt nobody sees).
SecretResult<GObjectListPtr> search(SecretService* store, GHashTable* attributes, bool load_secrets) {
  GErrorSlot error;
  // SECRET_SEARCH_ALL returns every match rather than only the first, and leaving out
  // SECRET_SEARCH_UNLOCK keeps locked items locked; secrets are loaded only when the caller needs
  // their contents.
  const auto flags =
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | (load_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
  GObjectListPtr items(secret_service_search_sync(store, &kSchema, attributes, flags, nullptr, error.out()));
  if (error) return failure_of(error.get());
  // A single locked item among the matches makes the whole search report locked, even when other
  // matches are unlocked.
  for (GList* node = items.get(); node != nullptr; node = node->next) {
    if (secret_item_get_locked(SECRET_ITEM(node->data))) return kLocked;
  }
  return items;
}

class LibsecretStore final : public SecretStore {
 public:
  // Gives an empty optional when nothing matches, and takes the secret of the first item when
  // several match.
  SecretResult<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
    auto store = connect();
    if (auto* failure = std::get_if<SecretFailure>(&store)) return *failure;
    const auto attributes = attributes_of(std::string(service), std::string(account));
    auto items = search(std::get<0>(store).get(), attributes.get(), true);
    if (auto* failure = std::get_if<SecretFailure>(&items)) return *failure;
    GList* first = std::get<0>(items).get();
    if (first == nullptr) return std::optional<std::string>{};
    SecretValuePtr value(secret_item_get_secret(SECRET_ITEM(first->data)));
    // The secret can be missing even after a search that loaded secrets, so a null value is
    // reported as a failed read.
    if (!value) return SecretFailure{Kind::failed, "секрет не загружен"};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The string is built from the reported length, so zero bytes inside the secret are kept.
    return std::optional<std::string>(std::string(bytes, length));
  }

  SecretResult<std::monostate> write(std::string_view service, std::string_view account,
                                     std::string_view secret) override {
    auto store = connect();
    if (auto* failure = std::get_if<SecretFailure>(&store)) return *failure;
    SecretService* handle = std::get<0>(store).get();
    GErrorSlot alias_error;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        handle, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, alias_error.out()));
    if (alias_error) return failure_of(alias_error.get());
    if (!collection) return SecretFailure{Kind::unavailable, "нет связки ключей по умолчанию"};
    // A locked default collection stops the write before anything is stored, and the caller gets
    // the same locked failure that search gives.
    if (secret_collection_get_locked(collection.get())) return kLocked;

    const std::string service_name(service);
    const std::string account_name(account);
    const auto attributes = attributes_of(service_name, account_name);
    // The label is service and account joined by one space; for example, "api" and "main" give
    // "api main".
    const std::string label = service_name + " " + account_name;
    SecretValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    GErrorSlot error;
    // The item is stored in the default collection with the same attributes that search and clear
    // use, so libsecret replaces an item with those attributes instead of adding a second one.
    secret_service_store_sync(handle, &kSchema, attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                              value.get(), nullptr, error.out());
    if (error) return failure_of(error.get());
    return std::monostate{};
  }

  // Searches first, without loading secrets, so a locked match is reported as locked and a missing
  // item counts as already erased.
  SecretResult<std::monostate> erase(std::string_view service, std::string_view account) override {
    auto store = connect();
    if (auto* failure = std::get_if<SecretFailure>(&store)) return *failure;
    SecretService* handle = std::get<0>(store).get();
    const auto attributes = attributes_of(std::string(service), std::string(account));
    auto items = search(handle, attributes.get(), false);
    if (auto* failure = std::get_if<SecretFailure>(&items)) return *failure;
    if (std::get<0>(items) == nullptr) return std::monostate{};
    GErrorSlot error;
    // Clears every item that matches both attributes, not just the first one.
    secret_service_clear_sync(handle, &kSchema, attributes.get(), nullptr, error.out());
    if (error) return failure_of(error.get());
    return std::monostate{};
  }
};

}  // namespace

// Created on first call; C++ makes the initialisation of this local static safe across threads.
SecretStore& system_secret_store() {
  static LibsecretStore store;
  return store;
}

}  // namespace vantrel::platform
