#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "memory/mono/mono_view.h"
#include "memory/process/image_reader.h"
#include "memory/process/process_reader.h"
#include "support/fake_game.h"
#include "support/image_host.h"

namespace vantrel::memory::testing {

enum class Source { Image, Process };

inline std::string source_name(Source source) {
  return source == Source::Image ? "InMemoryImage" : "ChildProcess";
}

// A finished synthetic game opened for reading: straight from memory, or from a child process that
// holds it. Test failures to set it up are thrown.
class GameMemory {
 public:
  GameMemory(const FakeGame& game, Source source) {
    if (source == Source::Image) {
      image_.emplace(game.reader());
      return;
    }
    host_ = std::make_unique<ImageHost>(game.regions());
    if (!host_->ok()) throw std::runtime_error(host_->error());
    auto opened = ProcessReader::open(host_->pid());
    if (!opened) throw std::runtime_error(opened.error().text);
    process_.emplace(std::move(opened).value());
  }

  GameMemory(const GameMemory&) = delete;
  GameMemory& operator=(const GameMemory&) = delete;

  MemoryReader& reader() { return image_ ? static_cast<MemoryReader&>(*image_) : *process_; }
  // The child process holding the game (nullptr when read from memory).
  ImageHost* host() { return host_.get(); }
  // Copies what changed in `game` into the child, as the game would change its own memory.
  void sync(const FakeGame& game, Address address, std::size_t size) {
    if (!host_ || !host_->write(address, game.bytes(address, size)))
      throw std::runtime_error("the game image cannot be changed here");
  }

  // open_mono on the reader's own module list.
  Result<std::optional<MonoView>> open() {
    auto modules = reader().list_modules();
    if (!modules) return modules.error();
    return open_mono(reader(), modules.value());
  }
  // A view that must open.
  MonoView view() {
    auto opened = open();
    if (!opened) throw std::runtime_error(opened.error().text);
    if (!opened.value()) throw std::runtime_error("Mono not loaded");
    return std::move(*opened.value());
  }

 private:
  std::optional<ImageReader> image_;
  std::unique_ptr<ImageHost> host_;
  std::optional<ProcessReader> process_;
};

}  // namespace vantrel::memory::testing
