"""Validates JSON documents against a JSON Schema (draft 2020-12).

    validate.py SCHEMA DIRECTORY

Every *.json file in DIRECTORY must be UTF-8 and hold one JSON document that
the schema accepts. Prints one line per fault, "FILE: message (at PATH)", and
exits 1 if there is any; an empty directory is a fault too: the golden cases
that write it have not run.
"""
import json
import pathlib
import sys

import jsonschema


def where(error):
    return "/" + "/".join(str(p) for p in error.absolute_path)


def main(schema_path, directory):
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    files = sorted(pathlib.Path(directory).glob("*.json"))
    if not files:
        print(f"{directory}: no JSON documents: the golden cases' JSON pass has not run")
        return 1
    faults = 0
    for path in files:
        try:
            document = json.loads(path.read_bytes().decode("utf-8"),
                                  parse_constant=lambda word: sys.exit(f"{path}: {word}"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            print(f"{path}: not a JSON document: {e}")
            faults += 1
            continue
        for error in validator.iter_errors(document):
            # "not valid under any of the given schemas": say what each wanted.
            reasons = "; ".join(e.message for e in error.context)
            message = error.message
            # A pattern says more by its description than by itself.
            if error.validator == "pattern" and "description" in error.schema:
                message = f"{error.instance!r} is not {error.schema['description']}"
            print(f"{path}: {message} (at {where(error)})" + (f": {reasons}" if reasons else ""))
            faults += 1
    print(f"{len(files)} documents, {faults} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
