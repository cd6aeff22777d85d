#!/usr/bin/env python3
"""Signs an account of the stand-in service in the way the launcher does
(PKCE S256, the sign-in page's form, the code exchange) and prints the
refresh token of the new session.

    standin_sign_in.py BASE_URL ACCOUNT_ID
"""
import base64
import hashlib
import json
import os
import re
import sys
import urllib.error
import urllib.parse
import urllib.request


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class KeepRedirects(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):  # the answer is the redirect itself
        return None


def main() -> None:
    base, account = sys.argv[1], sys.argv[2]
    verifier = b64url(os.urandom(32))
    challenge = b64url(hashlib.sha256(verifier.encode()).digest())
    query = urllib.parse.urlencode(
        {"client": "launcher", "code_challenge": challenge, "code_challenge_method": "S256", "state": b64url(os.urandom(12)), "redirect": "app"}
    )
    page = urllib.request.urlopen(f"{base}/auth/discord/login?{query}").read().decode()
    request_id = re.search(r'name="request" value="([^"]+)"', page).group(1)
    form = urllib.parse.urlencode({"request": request_id, "account": account}).encode()
    try:
        urllib.request.build_opener(KeepRedirects).open(f"{base}/auth/discord/authorize", data=form)
        sys.exit("the sign-in page did not redirect")
    except urllib.error.HTTPError as answer:
        location = answer.headers["Location"]
    code = urllib.parse.parse_qs(urllib.parse.urlparse(location).query)["code"][0]
    exchange = urllib.request.Request(
        f"{base}/auth/token",
        data=json.dumps({"code": code, "codeVerifier": verifier}).encode(),
        headers={"Content-Type": "application/json"},
    )
    print(json.load(urllib.request.urlopen(exchange))["refreshToken"])


if __name__ == "__main__":
    main()
