// A tiny program the terminal harness drives in its own tests. Each argument
// is one command, run in order:
//   raw            terminal on stdout to raw mode (settings kept for restore)
//   restore        the kept settings back
//   hex:<hex>      write these bytes to stdout
//   query          ask for the cursor position, print "reply:" and the answer
//   keys           print the hex of every byte read until a "q"
//   wait           block until one byte (or end of input) arrives on stdin
//   env:<name>     print "<name>=<value>"
//   cwd            print the working directory
//   touch:<name>   create <name> in $TMPDIR
//   exit:<n>       end with exit code n
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

termios saved;
bool haveSaved = false;

void Out(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(1, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Hex(unsigned char b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Reads the answer to ESC [6n, ESC shown as "^[".
std::string ReadReply() {
  std::string reply;
  for (;;) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return reply + "(timeout)";
    char c;
    if (read(0, &c, 1) != 1) return reply + "(eof)";
    reply += c == '\x1b' ? std::string("^[") : std::string(1, c);
    if (c == 'R') return reply;
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    std::string arg = cmd.find(':') == std::string::npos ? "" : cmd.substr(cmd.find(':') + 1);
    if (cmd == "raw") {
      termios t;
      tcgetattr(1, &t);
      if (!haveSaved) saved = t;
      haveSaved = true;
      cfmakeraw(&t);
      tcsetattr(1, TCSANOW, &t);
    } else if (cmd == "restore") {
      if (haveSaved) tcsetattr(1, TCSANOW, &saved);
    } else if (cmd.rfind("hex:", 0) == 0) {
      Out(FromHex(arg));
    } else if (cmd == "query") {
      Out("\x1b[6n");
      Out("reply:" + ReadReply() + "\r\n");
    } else if (cmd == "keys") {
      std::string line;
      char c;
      while (read(0, &c, 1) == 1 && c != 'q') line += Hex(static_cast<unsigned char>(c)) + " ";
      Out("keys:" + line + "\r\n");
    } else if (cmd == "wait") {
      char c;
      if (read(0, &c, 1) < 0) return 3;
    } else if (cmd.rfind("env:", 0) == 0) {
      const char* v = std::getenv(arg.c_str());
      Out(arg + "=" + (v ? v : "(unset)") + "\r\n");
    } else if (cmd == "cwd") {
      char buf[4096];
      Out(std::string("cwd=") + (getcwd(buf, sizeof buf) ? buf : "?") + "\r\n");
    } else if (cmd.rfind("touch:", 0) == 0) {
      const char* dir = std::getenv("TMPDIR");
      std::FILE* f = std::fopen((std::string(dir ? dir : ".") + "/" + arg).c_str(), "w");
      if (f) std::fclose(f);
    } else if (cmd.rfind("exit:", 0) == 0) {
      return std::atoi(arg.c_str());
    } else {
      Out("unknown command " + cmd + "\r\n");
      return 2;
    }
  }
  return 0;
}
