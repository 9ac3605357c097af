/*
 * Makes two P-256 keys, a self-signed authority certificate and a server certificate signed by
 * that authority, then writes them as PEM files. The authority has to exist first, because the
 * server certificate takes its issuer name and signature from it. Its private key stays in memory
 * and is never written, so nothing more can be signed once makeTestCertificates returns. A failing
 * step that is checked throws through check(). The new folder is left for the caller to delete.
 */
#include "tests/server/test_certificates.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace services::testing {
namespace {

// One deleter for the three OpenSSL types; overloading picks the matching free function, also when
// check() throws.
struct Freer {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* c) const { X509_free(c); }
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer>;
using Certificate = std::unique_ptr<X509, Freer>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("making the test certificates: ") + what);
}

Key newKey() {
    std::unique_ptr<EVP_PKEY_CTX, Freer> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr));
    check(ctx && EVP_PKEY_keygen_init(ctx.get()) == 1, "key context");
    check(EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) == 1, "curve");
    EVP_PKEY* key = nullptr;
    check(EVP_PKEY_keygen(ctx.get(), &key) == 1, "key");
    return Key(key);
}

// X509_add_ext stores a copy, so the extension made here is still ours to free. The -1 appends it
// after those already present.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension");
    X509_EXTENSION_free(ext);
}

// A certificate for `name` and `key`, signed by `issuer` with `issuerKey` (itself when null).
Certificate newCertificate(const char* name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                           bool authority) {
    // Counts across calls, so certificates made in one process never share a serial number under
    // the same authority name.
    static std::atomic<long> serial{1};
    Certificate cert(X509_new());
    check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Valid from an hour ago until a day from now, so a slightly slow clock does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // For a self-signed certificate the issuer name is its own subject, which is why the subject
    // is filled in first.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's length, hence the test for more than 0.
    check(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

void writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    check(f != nullptr, "file");
    // Writes the certificate if there is one, otherwise the key, unencrypted. The result is
    // checked only after fclose, so a throw does not leak the file.
    const bool ok = cert != nullptr
                        ? PEM_write_X509(f, cert) == 1
                        : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    check(ok, "PEM");
}

}  // namespace

TestCertificates makeTestCertificates() {
    static std::atomic<int> made{0};
    TestCertificates t;
    // The process id separates test programs running side by side and the counter separates calls
    // within one: process 4242 gets varnel-tls-4242-0, then varnel-tls-4242-1.
    t.folder = (std::filesystem::temp_directory_path() /
                ("varnel-tls-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
                   .string();
    std::filesystem::create_directories(t.folder);
    t.caFile = t.folder + "/ca.pem";
    t.certFile = t.folder + "/server.pem";
    t.keyFile = t.folder + "/server.key";
    const Key caKey = newKey(), serverKey = newKey();
    const Certificate ca =
        newCertificate("Varnel test authority", caKey.get(), nullptr, nullptr, true);
    const Certificate server =
        newCertificate("localhost", serverKey.get(), ca.get(), caKey.get(), false);
    writePem(t.caFile, ca.get(), nullptr);
    writePem(t.certFile, server.get(), nullptr);
    writePem(t.keyFile, nullptr, serverKey.get());
    std::filesystem::permissions(
        t.keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return t;
}

}  // namespace services::testing
