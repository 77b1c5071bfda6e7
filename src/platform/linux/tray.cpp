/*
 * Puts an application-status indicator in the desktop's tray through libayatana-appindicator, with
 * a GTK menu holding a show item and a quit item. create_tray writes the PNG icon to a file,
 * builds the indicator and the menu, and then hands both, together with plain pointers to the two
 * items, to AppIndicatorTray. That object connects the items' activate signals to the TrayMenu
 * callbacks and disconnects them when it is destroyed. set_texts can relabel the items afterwards.
 */
#include "platform/tray.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/linux/glib_ptr.h"
#include "util/callback_guard.h"

namespace vantrel::platform {

namespace {

using linux_impl::GObjectPtr;

class AppIndicatorTray final : public Tray {
 public:
  // The object's address is registered as signal data, so it has to stay where it is; create_tray
  // keeps it behind a unique_ptr for that reason.
  AppIndicatorTray(GObjectPtr<AppIndicator> indicator, GObjectPtr<GtkWidget> menu, GtkWidget* show,
                   GtkWidget* quit, TrayMenu callbacks)
      : menu_(std::move(menu)),
        indicator_(std::move(indicator)),
        show_(show),
        quit_(quit),
        callbacks_(std::move(callbacks)) {
    // The lambda captures nothing, so unary + turns it into a plain function pointer that
    // G_CALLBACK accepts; the tray comes back through the gpointer.
    g_signal_connect(show_, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer self) noexcept {
                       guarded("пункт трея", static_cast<AppIndicatorTray*>(self)->callbacks_.on_show);
                     }),
                     this);
    g_signal_connect(quit_, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer self) noexcept {
                       guarded("пункт трея", static_cast<AppIndicatorTray*>(self)->callbacks_.on_quit);
                     }),
                     this);
  }
  // The handlers are removed before any member is destroyed, so an activate signal arriving during
  // teardown cannot reach a half-destroyed object.
  ~AppIndicatorTray() override {
    g_signal_handlers_disconnect_by_data(show_, this);
    g_signal_handlers_disconnect_by_data(quit_, this);
  }

  // Always reports success; GTK copies the label text, so the strings may be temporaries.
  Status set_texts(const std::string& show, const std::string& quit) override {
    gtk_menu_item_set_label(GTK_MENU_ITEM(show_), show.c_str());
    gtk_menu_item_set_label(GTK_MENU_ITEM(quit_), quit.c_str());
    return success();
  }

 private:
  // The indicator lets go of the menu first: members go in reverse order, after the destructor's disconnects.
  GObjectPtr<GtkWidget> menu_;
  GObjectPtr<AppIndicator> indicator_;
  GtkWidget* show_;  // owned by menu_
  GtkWidget* quit_;  // owned by menu_
  TrayMenu callbacks_;
};

// The indicator takes an icon by file; the picture is written to the user's runtime folder.
Result<std::filesystem::path> write_icon(std::string_view icon_png) {
  // A folder named after the app identifier inside the XDG runtime directory; create_directories
  // also succeeds when the folder already exists.
  const std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / kAppIdentifier;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{ec.message()};
  // The file name is fixed, so each start overwrites the same icon rather than adding a new one.
  const auto file = folder / "vantrel-tray.png";
  if (auto written = write_file_durably(file, icon_png); !written) return written.error();
  return file;
}

}  // namespace

Result<std::unique_ptr<Tray>> create_tray(std::string_view icon_png, std::string_view tooltip,
                                          TrayMenu menu) {
  auto icon = write_icon(icon_png);
  if (!icon) return icon.error();
  // An absolute icon file, not a theme folder: the library's theme-folder path reads freed memory
  // when no status area is running.
  const std::string icon_file = icon.value().string();
  GObjectPtr<AppIndicator> indicator(
      app_indicator_new(kAppIdentifier, icon_file.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  if (!indicator) return Error{"значок в трее не создан"};
  // The tooltip is copied into a std::string so that the library receives NUL-terminated text.
  app_indicator_set_title(indicator.get(), std::string(tooltip).c_str());

  // ref_sink takes over the menu's floating reference, so menu_owner holds the menu regardless of
  // what the indicator does with it.
  GObjectPtr<GtkWidget> menu_owner(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  GtkWidget* menu_widget = menu_owner.get();
  // The new items start floating, and the menu shell takes them when they are appended; the tray
  // therefore keeps only unowned pointers to them.
  GtkWidget* show = gtk_menu_item_new_with_label(menu.show_text.c_str());
  GtkWidget* quit = gtk_menu_item_new_with_label(menu.quit_text.c_str());
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_widget), show);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_widget), quit);
  // GTK widgets start hidden, and without this the indicator would show an empty menu.
  gtk_widget_show_all(menu_widget);
  app_indicator_set_menu(indicator.get(), GTK_MENU(menu_widget));
  app_indicator_set_status(indicator.get(), APP_INDICATOR_STATUS_ACTIVE);
  // menu is moved into the tray only here, after its show and quit texts were read above.
  return std::unique_ptr<Tray>(std::make_unique<AppIndicatorTray>(std::move(indicator), std::move(menu_owner),
                                                                  show, quit, std::move(menu)));
}

}  // namespace vantrel::platform
