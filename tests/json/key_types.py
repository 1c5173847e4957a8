"""One type per key: a script that reads a key gets the same kind of value
from every command.

    key_types.py SCHEMA DIRECTORY

Collects the JSON type of every key, at any depth, over the *.json
documents in DIRECTORY and prints one line per fault, exiting 1 if there is
any:
- a key seen with two types (each named with a document that shows it),
  unless "keys" states both for it (a list of types, said in its
  description);
- a key whose type is not the one the schema's "keys" definition states;
- nothing inside a map (an object whose "keys" definition has
  "additionalProperties"): its keys are data, not the system's names.
- a type stated anywhere in the schema but in "keys", so that each key's
  type is written once.
"""
import collections
import json
import pathlib
import sys

TYPES = {bool: "boolean", int: "integer", float: "number", str: "string", list: "array",
         dict: "object", type(None): "null"}


def stated_type(schema, definition):
    """The JSON type a key's definition states, through its $ref."""
    while "type" not in definition and "$ref" in definition:
        definition = schema["$defs"][definition["$ref"].rsplit("/", 1)[1]]
    return definition.get("type")


def typed_refs(schema):
    """The definitions that are a type of a value (all but objects)."""
    return {f"#/$defs/{name}" for name, d in schema["$defs"].items()
            if d.get("type") not in (None, "object")}


def types_outside_keys(schema):
    """Where a value's type is stated outside "keys": (path, text)."""
    refs = typed_refs(schema)
    faults = []

    def walk(node, path):
        if isinstance(node, list):
            for i, item in enumerate(node):
                walk(item, f"{path}/{i}")
        if not isinstance(node, dict):
            return
        for key, sub in node.get("properties", {}).items():
            if isinstance(sub, dict) and ("type" in sub or sub.get("$ref") in refs):
                faults.append((f"{path}/properties/{key}", "states a type"))
        for key, sub in node.items():
            walk(sub, f"{path}/{key}")

    for name, definition in schema["$defs"].items():
        if name != "keys" and f"#/$defs/{name}" not in refs:
            walk(definition, f"/$defs/{name}")
    return faults


def main(schema_path, directory):
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    keys = schema["$defs"]["keys"]["properties"]
    faults = [f"{schema_path}: {path} {what}; only \"keys\" states types"
              for path, what in types_outside_keys(schema)]
    for key, definition in keys.items():
        if stated_type(schema, definition) is None:
            faults.append(f"{schema_path}: \"keys\" states no type for \"{key}\"")

    seen = collections.defaultdict(dict)  # key -> type -> first document

    def is_map(key):
        return key in keys and "additionalProperties" in keys[key]

    def collect(value, name):
        if isinstance(value, dict):
            for key, item in value.items():
                seen[key].setdefault(TYPES[type(item)], name)
                if not is_map(key):
                    collect(item, name)
        elif isinstance(value, list):
            for item in value:
                collect(item, name)

    files = sorted(pathlib.Path(directory).glob("*.json"))
    if not files:
        print(f"{directory}: no JSON documents: the golden cases' JSON pass has not run")
        return 1
    for path in files:
        collect(json.loads(path.read_bytes().decode("utf-8")), path.name)

    def stated(key):
        want = stated_type(schema, keys[key]) if key in keys else None
        return want if isinstance(want, list) else [want]

    for key, by_type in sorted(seen.items()):
        if len(by_type) > 1 and not set(by_type) <= set(stated(key)):
            shown = ", ".join(f"{t} in {name}" for t, name in sorted(by_type.items()))
            faults.append(f"\"{key}\" has {len(by_type)} types: {shown}")
        elif key in keys:
            want = stated(key)
            for got, name in sorted(by_type.items()):
                if want != [None] and got not in want:
                    faults.append(f"\"{key}\" is {got} in {name}, the schema says {want}")
        else:
            faults.append(f"\"{key}\" ({', '.join(by_type.values())}) is not in the schema's keys")
    for fault in faults:
        print(fault)
    print(f"{len(files)} documents, {len(seen)} keys, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
