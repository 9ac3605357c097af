// A throwaway certificate authority and a server certificate it signed, made at test time in a
// fresh folder: the certificate holds for localhost and 127.0.0.1.
#pragma once

#include <string>

namespace services::testing {

struct TestCertificates {
    std::string folder;
    std::string caFile;    // the authority's certificate, PEM: what a client trusts
    std::string certFile;  // the server's certificate, PEM
    std::string keyFile;   // its private key, PEM
};

// Makes the files in a new folder under the system's temporary folder; throws when OpenSSL
// fails.
TestCertificates makeTestCertificates();

}  // namespace services::testing
