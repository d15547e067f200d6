export default function ProfileScreen() {
  return <main className="mx-auto max-w-3xl p-6" />;
}
