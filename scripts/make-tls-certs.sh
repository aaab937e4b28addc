#!/usr/bin/env bash
# Certificates for a MariaDB server that workstations reach over TLS: a CA of
# the school's own and a server certificate signed by it, valid for the given
# addresses (dotted IPv4 addresses or host names; the workstations connect to
# the server's IPv4 address, so give that one).
#
#   scripts/make-tls-certs.sh DIR ADDRESS [ADDRESS...]
#
# Writes DIR/ca.pem (give it to the workstations), DIR/ca.key (keep it
# private: it signs certificates), DIR/server.pem and DIR/server.key (for the
# server's ssl_cert and ssl_key). Existing files are not overwritten.
# DAYS sets the validity in days (default 3650).
set -euo pipefail

dir=${1:?usage: make-tls-certs.sh DIR ADDRESS [ADDRESS...]}
shift
[ $# -ge 1 ] || { echo "usage: make-tls-certs.sh DIR ADDRESS [ADDRESS...]" >&2; exit 2; }
days=${DAYS:-3650}
command -v openssl >/dev/null || { echo "openssl is missing (apt-get install openssl)" >&2; exit 1; }

mkdir -p "$dir"
cd "$dir"
for f in ca.pem ca.key server.pem server.key; do
  [ ! -e "$f" ] || { echo "$dir/$f exists already; not overwritten" >&2; exit 1; }
done

names=()
for a in "$@"; do
  if [[ $a =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then names+=("IP:$a"); else names+=("DNS:$a"); fi
done
san=$(IFS=,; echo "${names[*]}")

umask 077
openssl req -x509 -newkey rsa:2048 -nodes -days "$days" -keyout ca.key -out ca.pem \
  -subj "/CN=School database CA" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=$1" 2>/dev/null
printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
  "$san" >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days "$days" \
  -extfile server.ext -out server.pem 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 644 ca.pem server.pem
echo "Made $dir/ca.pem, $dir/server.pem and $dir/server.key for $san"
