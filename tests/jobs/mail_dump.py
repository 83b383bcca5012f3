#!/usr/bin/python3
"""Prints the messages saved in a folder (NNN.eml, by smtp_server.py) as JSON:
a list, in order, of {"to", "subject", "body", "attachments": [{"name",
"type", "sha256"}]}; the attachments decoded from their transfer encoding."""

import email
import email.header
import email.policy
import hashlib
import json
import os
import sys

folder = sys.argv[1]
messages = []
for name in sorted(n for n in os.listdir(folder) if n.endswith(".eml")):
    with open(os.path.join(folder, name), "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    body = message.get_body(preferencelist=("plain",))
    attachments = [{"name": part.get_filename(), "type": part.get_content_type(),
                    "sha256": hashlib.sha256(part.get_payload(decode=True)).hexdigest()}
                   for part in message.iter_attachments()]
    messages.append({"to": str(message["To"]), "subject": str(message["Subject"]),
                     "body": body.get_content() if body else "", "attachments": attachments})
json.dump(messages, sys.stdout, ensure_ascii=False)
