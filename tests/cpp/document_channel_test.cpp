/*
 * Tests DocumentChannel against a RecordingBackend in place of the toolkit. A document's message
 * arrives as JSON text through receive and is routed by its kind: to the dispatcher, to window
 * operations and window creation, to a backend service message, to exit or restart, or out as an
 * event. Events go out as scripts evaluated in a window, but only through jobs on the posted queue
 * and only once that window's document is ready. The last test checks which navigations the
 * document policy allows.
 */
#include "channel/document_channel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "channel/document_policy.h"

// The documents' channel without a toolkit: a backend that records what it is asked.
namespace vantrel::channel {
namespace {

using commands::Json;

// Records every request. The scaleFactor operation answers 2 and every other operation answers
// null. open_window opens the new label in the channel, as the toolkit would, so channel must be
// set before any window is created.
class RecordingBackend final : public ChannelBackend {
 public:
  std::vector<std::pair<std::string, std::string>> evaluated;  // label, script
  std::vector<WindowOperation> operations;
  std::vector<std::string> opened;  // label?query
  std::vector<int> exits;
  int restarts = 0;
  DocumentChannel* channel = nullptr;  // a created window opens in it, as the toolkit's would

  void evaluate(const std::string& label, const std::string& script) override {
    evaluated.emplace_back(label, script);
  }
  Result<Json> window_operation(const std::string&, const WindowOperation& operation) override {
    operations.push_back(operation);
    if (std::holds_alternative<window_op::ScaleFactor>(operation)) return Json(2);
    return Json(nullptr);
  }
  void open_window(const WindowSpec& spec, std::string_view query) override {
    opened.push_back(fmt::format("{}?{} {} {}x{} {}", spec.label, query, spec.title, spec.width, spec.height,
                                 spec.document));
    channel->open(std::string(spec.label));
  }
  // Claims only "service-sites" messages and answers them with the label as a JSON string. It
  // returns false for every other kind.
  bool service_message(const std::string& label, const Json& message, Reply& reply) override {
    if (message.value("kind", "") != "service-sites") return false;
    reply(fmt::format("\"{}\"", label));
    return true;
  }
  void exit(int code) override { exits.push_back(code); }
  void restart() override { ++restarts; }
};

struct DocumentChannelTest : ::testing::Test {
  RecordingBackend backend;
  std::deque<std::function<void()>> posted;
  commands::Dispatcher dispatcher{{}};
  // The posted deque stands in for the main loop: jobs wait there until run_posted runs them.
  DocumentChannel channel{dispatcher, backend, [this](std::function<void()> job) { posted.push_back(job); }};

  DocumentChannelTest() {
    // Set in the constructor body because the channel member is built after the backend.
    backend.channel = &channel;
    dispatcher.add("echo", commands::Kind::quick, {{"x", commands::ArgType::i32}},
                   [](const commands::CallContext& call, const commands::Args& args) -> Result<Json> {
                     return Json{{"x", args.i32("x")}, {"from", call.label}};
                   });
  }

  // The answer as the document sees it: JSON text, or "error <code>: <text>".
  std::string send(const std::string& text, const std::string& label = "main") {
    // The reply must come inside receive and only once. Otherwise the test records "(no answer)"
    // or flags the second reply.
    std::optional<std::string> answer;
    channel.receive(label, text, [&](Result<std::string> result) {
      EXPECT_FALSE(answer.has_value()) << "answered twice";
      answer = result ? result.value()
                      : fmt::format("error {}: {}", code_name(result.error().code), result.error().text);
    });
    return answer.value_or("(no answer)");
  }
  void run_posted() {
    // Jobs posted by running jobs are also run, because the loop repeats until the queue is empty.
    while (!posted.empty()) {
      auto job = std::move(posted.front());
      posted.pop_front();
      job();
    }
  }
  std::vector<std::string> scripts_for(const std::string& label) const {
    std::vector<std::string> scripts;
    for (const auto& [to, script] : backend.evaluated)
      if (to == label) scripts.push_back(script);
    return scripts;
  }
};

TEST_F(DocumentChannelTest, RoutesEachKindOfMessage) {
  struct Case {
    std::string message;
    std::string answer;
  };
  // Non-JSON, a non-object, a non-string or unknown kind, invoke without a name and emit without
  // an event are all bad messages. An invoke is answered by the dispatcher with the sending
  // window's label as the call label.
  const Case cases[] = {
      {"not json", "error bad_message: Неверное сообщение документа"},
      {"[1]", "error bad_message: Неверное сообщение документа"},
      {R"({"kind":5})", "error bad_message: Неверное сообщение документа"},
      {R"({"kind":"fly"})", "error bad_message: Неверное сообщение документа"},
      {R"({"kind":"invoke"})", "error bad_message: Неверное сообщение документа"},
      {R"({"kind":"emit","payload":1})", "error bad_message: Неверное сообщение документа"},
      {R"({"kind":"invoke","name":"echo","args":{"x":7}})", R"({"x":7,"from":"overlay"})"},
      {R"({"kind":"invoke","name":"echo"})",
       "error bad_arguments: Неверные аргументы команды echo: нет ключа x"},
      {R"({"kind":"invoke","name":"nope"})", "error unknown_command: Нет такой команды: nope"},
      {R"({"kind":"service-sites"})", R"("overlay")"},
      {R"({"kind":"exit","code":3})", "null"},
      {R"({"kind":"exit","code":"3"})", "null"},
      {R"({"kind":"restart"})", "null"},
      {R"({"kind":"emit","event":"e"})", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(send(c.message, "overlay"), c.answer) << c.message;
  // The string "3" is not taken as a code, so that exit uses 0.
  EXPECT_EQ(backend.exits, (std::vector<int>{3, 0}));
  EXPECT_EQ(backend.restarts, 1);
}

// Argument errors are named "window:<op>", or "window:?" when op is not text. Create refuses main,
// buff-a with a query holding '#', and a label containing "/..", and a create with a missing width
// fails the argument check.
TEST_F(DocumentChannelTest, WindowOperationsAreCheckedBeforeTheWindowSeesThem) {
  channel.open("main");
  struct Case {
    std::string message;
    std::string answer;
  };
  const std::string prefix = R"({"kind":"window",)";
  const Case cases[] = {
      {R"("op":5})", "error bad_arguments: Неверные аргументы команды window:?: ключ op: нужно текст"},
      {R"("op":"fly"})", "error unknown_command: неизвестная операция окна: fly"},
      {R"("op":"setPosition","x":null,"y":1})",
       "error bad_arguments: Неверные аргументы команды window:setPosition: нет ключа x"},
      {R"("op":"setPosition","x":1,"y":2147483648})",
       "error bad_arguments: Неверные аргументы команды window:setPosition: ключ y: нужно целое 32-битное "
       "число"},
      {R"("op":"setSize","width":1.5,"height":1})",
       "error bad_arguments: Неверные аргументы команды window:setSize: ключ width: нужно целое 32-битное "
       "число"},
      {R"("op":"setFocusable","focusable":1})",
       "error bad_arguments: Неверные аргументы команды window:setFocusable: ключ focusable: нужно true или "
       "false"},
      {R"("op":"exists"})", "error bad_arguments: Неверные аргументы команды window:exists: нет ключа label"},
      {R"("op":"create","label":"main","title":"t","width":1,"height":1})",
       "error bad_arguments: окно main создавать нельзя"},
      {R"("op":"create","label":"buff-a","title":"t","width":1,"height":1,"query":"a=1#x"})",
       "error bad_arguments: окно buff-a создавать нельзя"},
      {R"("op":"create","label":"buff-a/../x","title":"t","width":1,"height":1})",
       "error bad_arguments: окно buff-a/../x создавать нельзя"},
      {R"("op":"create","label":"buff-1","title":"t","height":1})",
       "error bad_arguments: Неверные аргументы команды window:create: нет ключа width"},
      // What passes reaches the window, typed.
      {R"("op":"scaleFactor"})", "2"},
      {R"("op":"setPosition","x":-10,"y":20})", "null"},
      {R"("op":"setSize","width":300,"height":200})", "null"},
      {R"("op":"setFocusable","focusable":true})", "null"},
      {R"("op":"exists","label":"main"})", "true"},
      {R"("op":"exists","label":"buff-1"})", "false"},
      {R"("op":"create","label":"buff-1","title":"Бафф","width":120,"height":80,"query":"card=A_1&x=2"})",
       "null"},
      {R"("op":"create","label":"buff-1","title":"t","width":1,"height":1})",
       "error failed: окно buff-1 уже есть"},
  };
  for (const auto& c : cases) EXPECT_EQ(send(prefix + c.message), c.answer) << c.message;
  // Only scaleFactor, setPosition, setSize and setFocusable reach window_operation. exists is
  // answered by the channel from the windows it has opened: main was opened at the start and
  // buff-1 is not open until the create. A create goes through open_window, and that opens buff-1,
  // so the second create fails.
  ASSERT_EQ(backend.operations.size(), 4u);
  const auto& place = std::get<window_op::SetPosition>(backend.operations[1]);
  EXPECT_EQ(std::pair(place.x, place.y), std::pair(-10, 20));
  const auto& size = std::get<window_op::SetSize>(backend.operations[2]);
  EXPECT_EQ(std::pair(size.width, size.height), std::pair(300, 200));
  EXPECT_TRUE(std::get<window_op::SetFocusable>(backend.operations[3]).focusable);
  // The created window is opened with its query, title and size on /overlay.html.
  EXPECT_EQ(backend.opened, std::vector<std::string>{"buff-1?card=A_1&x=2 Бафф 120x80 /overlay.html"});
}

// An emit is answered null at once, but its event is only delivered by a posted job. An event
// without "to" goes to every open window and one with "to" goes only there. The script passes the
// event name, the payload (null when absent) and the sender's label. main was opened but not
// ready, so its events wait and then go out in order when it becomes ready.
TEST_F(DocumentChannelTest, EventsWaitForTheDocumentAndKeepTheirOrder) {
  channel.open("main");
  channel.open("overlay");
  channel.ready("overlay");

  EXPECT_EQ(send(R"({"kind":"emit","event":"first","payload":{"n":1}})", "overlay"), "null");
  EXPECT_EQ(send(R"({"kind":"emit","event":"second","to":"main"})", "overlay"), "null");
  EXPECT_TRUE(backend.evaluated.empty()) << "delivered before the main loop ran";
  run_posted();
  EXPECT_EQ(scripts_for("overlay"),
            std::vector<std::string>{R"(window.__vantrelEvent("first", {"n":1}, "overlay");)"});
  EXPECT_TRUE(scripts_for("main").empty()) << "main's document is not ready";

  channel.ready("main");
  EXPECT_EQ(scripts_for("main"),
            (std::vector<std::string>{R"(window.__vantrelEvent("first", {"n":1}, "overlay");)",
                                      R"(window.__vantrelEvent("second", null, "overlay");)"}));

  // A new document in the same window holds again; a closed window drops what it held.
  channel.loading("overlay");
  channel.broadcast("third", "3", "");
  run_posted();
  EXPECT_EQ(scripts_for("overlay").size(), 1u);
  channel.close("overlay");
  channel.ready("overlay");
  channel.send_to("overlay", "fourth", "4", "");
  run_posted();
  EXPECT_EQ(scripts_for("overlay").size(), 1u);
  EXPECT_EQ(scripts_for("main").size(), 3u);
}

// A job posted by a channel that is destroyed before the job runs does nothing, so no script
// reaches the backend.
TEST_F(DocumentChannelTest, EventsPostedBeforeTheChannelEndsAreDropped) {
  auto short_lived = std::make_unique<DocumentChannel>(
      dispatcher, backend, [this](std::function<void()> job) { posted.push_back(job); });
  short_lived->open("main");
  short_lived->ready("main");
  short_lived->broadcast("late", "null", "");
  short_lived.reset();
  run_posted();
  EXPECT_TRUE(backend.evaluated.empty());
}

TEST(DocumentPolicy, DocumentsStayInsideTheProgram) {
  EXPECT_TRUE(allows_navigation("vantrel://app/main.html", NavigationKind::same_view));
  EXPECT_TRUE(allows_navigation("about:blank", NavigationKind::same_view));
  EXPECT_FALSE(allows_navigation("vantrel://app/main.html", NavigationKind::new_window));
  EXPECT_FALSE(allows_navigation("vantrel://app.evil/x", NavigationKind::same_view));
  EXPECT_FALSE(allows_navigation("vantrel://app", NavigationKind::same_view));
  EXPECT_FALSE(allows_navigation("https://vantrel.ru/", NavigationKind::same_view));
}

}  // namespace
}  // namespace vantrel::channel
