#include "shell/shell.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "shell/main_loop.h"
#include "support/failure_log.h"

// The WebKitGTK backend on a real display (the test session's).
namespace vantrel::shell {
namespace {

using testing::FailureLog;

void run_pending_sources() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainLoop, AJobThatThrowsIsReportedAndTheLoopRunsOn) {
  const FailureLog failures;
  bool later_ran = false;
  post_to_main([] { throw std::runtime_error("сбой в задаче"); });
  post_to_main([&later_ran] { later_ran = true; });
  run_pending_sources();
  EXPECT_TRUE(later_ran);
  EXPECT_EQ(failures.lines(), std::vector<std::string>{"задача главного цикла: сбой в задаче"});
}

struct ShellOnDisplay : ::testing::Test {
  platform::linux_impl::GObjectPtr<GtkApplication> application{
      gtk_application_new("org.vantrel.ShellTest", G_APPLICATION_NON_UNIQUE)};
  commands::Dispatcher dispatcher{{}};

  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test session's display";
    ASSERT_TRUE(g_application_register(G_APPLICATION(application.get()), nullptr, nullptr));
  }
};

// The windows and their views live on in the toolkit after the shell that made them has gone (and a
// closed window's view may be held elsewhere): nothing of the shell may answer their signals then.
TEST_F(ShellOnDisplay, SignalsAfterTheShellReleasedItsViewsReachNothing) {
  auto shell = std::make_unique<Shell>(application.get(), dispatcher, ShellOptions{});
  shell->present_main();
  GtkWindow* main = shell->window("main");
  ASSERT_NE(main, nullptr);
  const platform::linux_impl::GObjectPtr<GtkWidget> web_view(
      GTK_WIDGET(g_object_ref(gtk_bin_get_child(GTK_BIN(main)))));
  ASSERT_TRUE(WEBKIT_IS_WEB_VIEW(web_view.get()));

  // A closed window leaves the set and opens again.
  gtk_widget_destroy(GTK_WIDGET(main));
  EXPECT_EQ(shell->window("main"), nullptr);
  shell->broadcast("after-close", "null", "");
  run_pending_sources();
  shell->present_main();
  main = shell->window("main");
  ASSERT_NE(main, nullptr);
  const platform::linux_impl::GObjectPtr<GtkWidget> live_view(
      GTK_WIDGET(g_object_ref(gtk_bin_get_child(GTK_BIN(main)))));

  shell.reset();  // the views are released; the window and its view are still there
  for (const WebKitLoadEvent event : {WEBKIT_LOAD_STARTED, WEBKIT_LOAD_COMMITTED, WEBKIT_LOAD_FINISHED}) {
    g_signal_emit_by_name(live_view.get(), "load-changed", event);
    g_signal_emit_by_name(web_view.get(), "load-changed", event);
  }
  GdkEventConfigure moved{};
  moved.type = GDK_CONFIGURE;
  gboolean handled = FALSE;
  g_signal_emit_by_name(main, "configure-event", &moved, &handled);
  run_pending_sources();

  for (GList* windows = gtk_application_get_windows(application.get()); windows != nullptr;
       windows = gtk_application_get_windows(application.get()))
    gtk_widget_destroy(GTK_WIDGET(windows->data));
  run_pending_sources();
}

// Without compositing the windows that cover the game exist (the window commands act on them) but stay
// unshown, whatever is done to them; a compositing manager shows them, and they go again when it leaves.
TEST_F(ShellOnDisplay, WindowsThatCoverTheGameWaitUnshownForCompositing) {
  ShellOptions options;
  options.hold_back_covering = true;
  auto shell = std::make_unique<Shell>(application.get(), dispatcher, options);
  shell->create_windows();
  const auto mapped = [&shell](const char* label) {
    return gtk_widget_get_mapped(GTK_WIDGET(shell->window(label))) != FALSE;
  };
  EXPECT_TRUE(shell->let_mouse_through());
  for (const char* label : {"board", "oppboard"}) {
    ASSERT_NE(shell->window(label), nullptr) << label;
    EXPECT_TRUE(shell->held_back(label)) << label;
    EXPECT_TRUE(shell->native_window(label).has_value()) << label;
    EXPECT_TRUE(shell->set_outer_rect(label, {40, 30, 640, 360})) << label;
    EXPECT_TRUE(shell->put_on_top(label)) << label;
  }
  run_pending_sources();
  for (const char* label : {"board", "oppboard"}) EXPECT_FALSE(mapped(label)) << label;
  for (const char* label : {"main", "overlay", "turn"}) {
    EXPECT_TRUE(mapped(label)) << label;
    EXPECT_FALSE(shell->held_back(label)) << label;
  }

  EXPECT_TRUE(shell->show_held_back());
  run_pending_sources();
  for (const char* label : {"board", "oppboard"}) {
    EXPECT_TRUE(mapped(label)) << label;
    EXPECT_FALSE(shell->held_back(label)) << label;
  }
  EXPECT_FALSE(shell->show_held_back());  // nothing waits any more

  // The compositing manager goes: they are unshown again, the other windows stay, and it comes back.
  EXPECT_TRUE(shell->hold_back_covering());
  EXPECT_FALSE(shell->hold_back_covering());
  run_pending_sources();
  for (const char* label : {"board", "oppboard"}) EXPECT_FALSE(mapped(label)) << label;
  EXPECT_TRUE(mapped("overlay"));
  EXPECT_TRUE(shell->show_held_back());
  run_pending_sources();
  for (const char* label : {"board", "oppboard"}) EXPECT_TRUE(mapped(label)) << label;

  shell.reset();
  for (GList* windows = gtk_application_get_windows(application.get()); windows != nullptr;
       windows = gtk_application_get_windows(application.get()))
    gtk_widget_destroy(GTK_WIDGET(windows->data));
  run_pending_sources();
}

}  // namespace
}  // namespace vantrel::shell
