// Certificates are verified: a TLS server on 127.0.0.1 with a self-signed certificate is refused
// and the operation completes with no response after the transport's failure line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/src/backend/TestSupport.h"

using namespace velmora;

namespace {

// One-connection TLS listener with a freshly made self-signed certificate.
class SelfSignedServer {
 public:
  // Builds the certificate, opens the listener and starts the accepting thread last, because that
  // thread reads ctx_ and fd_.
  SelfSignedServer() {
    key_ = EVP_RSA_gen(2048);
    cert_ = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
    // Valid from now for 3600 seconds, so expiry can't be the reason for the refusal.
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with the certificate's own key, is what makes it
    // self-signed. Signing has to follow every other field, since the signature covers them.
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_);
    SSL_CTX_use_PrivateKey(ctx_, key_);

    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back after the bind.
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      int client = accept(fd_, nullptr, nullptr);
      // accept also fails when the destructor shuts the listener down before a client has come.
      if (client < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, client);
      handshakeOk_ = SSL_accept(ssl) == 1;  // the client should abort the handshake
      SSL_free(ssl);
      close(client);
    });
  }
  // The shutdown wakes a thread still blocked in accept. The join comes before the frees because
  // the thread may be using ctx_.
  ~SelfSignedServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    if (thread_.joinable()) thread_.join();
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  int Port() const { return port_; }
  bool HandshakeCompleted() const { return handshakeOk_; }

 private:
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Written by the server thread and read from the test's thread, hence atomic.
  std::atomic<bool> handshakeOk_{false};
};

TEST(Tls, SelfSignedCertificateIsRefused) {
  LogCapture quiet(false);
  SelfSignedServer server;
  auto config = backend_test::GameConfig("127.0.0.1", server.Port());
  // Shorter than the 8 second wait below, so even a request that times out can complete before the
  // loop gives up.
  config->requestTimeOutSecond = 5;
  config->InitHttpsProtocol(true);
  VelmoraSdk::Init(config);
  // rfind with position 0 returns 0 only when the text starts with the prefix.
  EXPECT_EQ(config->requestUrl->rfind("https://", 0), 0u);
  backend_test::SdkLogCapture log;

  std::optional<Result<Res_QueryServerTime>> got;
  VelmoraSdk::QueryServerTime([&](Result<Res_QueryServerTime> r) { got = std::move(r); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    VelmoraSdk::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->HasResponse());
  EXPECT_TRUE(log.HasPrefix(HttpTools::kNetworkDisable));
  // Code 60 tells a failed verification from a refused connection (7) or a timeout (28), which
  // would also leave no response.
  EXPECT_TRUE(log.Contains("curl error 60"));  // the peer's certificate failed verification
  HttpTools::CloseIdleConnections();
  (void)server.HandshakeCompleted();
}

}  // namespace
