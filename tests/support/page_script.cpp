/*
 * Runs script in a page and blocks the calling thread until the answer is there. run_page_script
 * turns the window's callback into a future; the other two go through page_script, one polling a
 * readiness expression, the other turning both outcomes of a bridge call into text.
 */
#include "page_script.h"

#include "wait_until.h"

#include <future>

namespace vexa::test_support {

std::expected<std::string, std::string> run_page_script(platform::Window window, const std::string& body) {
  std::promise<std::expected<std::string, std::string>> done;
  auto answer = done.get_future();
  window.run_script(body, [&done](std::expected<std::string, std::string> r) { done.set_value(std::move(r)); });
  return answer.get();
}

bool wait_for_page(platform::Window window, std::chrono::milliseconds limit) {
  // A script error arrives as an object, which does not equal true, so polling goes on.
  return wait_until(
      [&] { return page_script(window, "return !!window.__VEXA__ && document.readyState === 'complete';") == true; },
      limit);
}

std::string settled_invoke(platform::Window window, const std::string& command, const std::string& args) {
  // dump() makes the command a quoted, escaped script literal, while args goes in as script
  // unchanged.
  const nlohmann::json r =
      page_script(window, "const p = window.__VEXA__.invoke(" + nlohmann::json(command).dump() + ", " + args +
                              ");\n"
                              "return await p.then((v) => 'resolved: ' + JSON.stringify(v), "
                              "(e) => 'rejected: ' + (typeof e === 'string' ? e : 'non-string ' + String(e)));");
  return r.is_string() ? r.get<std::string>() : r.dump();
}

}  // namespace vexa::test_support
